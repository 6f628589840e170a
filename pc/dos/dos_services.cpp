// INT 21h file functions 3Dh, 3Fh, 42h and 3Eh over the host's files
// door. The virtual DOS opens files for reading only.
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_paths.h"
#include "pc/service_call.h"
#include "pc/services.h"

namespace pc {

namespace {

DosResult fail(uint16_t error) { return DosResult{true, error}; }

// Access byte: bits 0-2 the access mode, bits 4-6 the sharing mode, bit 7
// inheritance. A read-only open with any valid sharing mode is allowed;
// write access is refused as a read-only file refuses it.
uint16_t check_access(uint8_t access) {
    uint8_t mode = access & 0x07;
    uint8_t sharing = (access >> 4) & 0x07;
    if (access & 0x08 || mode > 2 || sharing > 4) return dos_error::invalid_access_code;
    if (mode != 0) return dos_error::access_denied;
    return 0;
}

int free_handle(const DosFiles& files) {
    for (int h = DosFiles::first_handle; h < DosFiles::handle_count; ++h) {
        if (!files.handles[h].in_use()) return h;
    }
    return -1;
}

DosResult open_host_file(DosFiles& files, const char* name, uint8_t access) {
    if (uint16_t error = check_access(access)) return fail(error);
    HostPath host = resolve_dos_path(*files.host, name);
    if (host.error) return fail(host.error);
    int handle = free_handle(files);
    if (handle < 0) return fail(dos_error::too_many_open_files);

    // Only disk files are files to DOS: the door refuses a directory, a
    // device or a pipe, and never waits for a pipe's writer.
    HostOpen opened = files.host->open(host.path);
    if (opened.error != HostFileError::none) return fail(dos_error_for(opened.error));
    HostSize size = files.host->size(opened.file);
    if (size.error != HostFileError::none) {
        files.host->close(opened.file);
        return fail(dos_error_for(size.error));
    }
    files.handles[handle] = DosFiles::Open{opened.file, 0, size.bytes};
    return DosResult{false, uint16_t(handle)};
}

// Reads up to `count` bytes at the file pointer. At the known end of the
// file only its size is looked at again (so a file that grew is read on),
// and no read is asked of the door.
DosResult read_host_file(DosFiles& files, uint16_t handle, uint16_t count, uint8_t* buffer) {
    DosFiles::Open* open = open_file(files, handle);
    if (!open) return fail(dos_error::invalid_handle);
    if (count == 0) return DosResult{false, 0};
    if (open->position >= open->known_size) {
        HostSize size = files.host->size(open->file);
        if (size.error != HostFileError::none) return fail(dos_error::access_denied);
        open->known_size = size.bytes;
        if (open->position >= open->known_size) return DosResult{false, 0};
    }
    uint16_t total = 0;
    while (total < count) {
        ++files.host_reads;
        HostRead got = files.host->read_at(open->file, uint64_t(open->position) + total, buffer + total, count - total);
        if (got.error != HostFileError::none) return fail(dos_error::access_denied);  // an error is never data
        if (got.count == 0) {
            open->known_size = open->position + total;
            break;
        }
        total = uint16_t(total + got.count);
    }
    open->position += total;
    if (open->position > open->known_size) open->known_size = open->position;
    return DosResult{false, total};
}

DosSeekResult seek_host_file(DosFiles& files, uint16_t handle, uint8_t method, int32_t offset) {
    DosSeekResult result;
    DosFiles::Open* open = open_file(files, handle);
    if (!open) {
        result.carry = true;
        result.error = dos_error::invalid_handle;
        return result;
    }
    int64_t base = 0;
    switch (method) {
    case 0: base = 0; break;
    case 1: base = open->position; break;
    case 2: {
        HostSize size = files.host->size(open->file);
        if (size.error == HostFileError::none) open->known_size = size.bytes;
        base = int64_t(open->known_size);
        break;
    }
    default:
        result.carry = true;
        result.error = dos_error::invalid_function;
        return result;
    }
    // DOS lets the pointer go before the start of the file without an
    // error; it wraps in 32 bits and later reads there find nothing.
    open->position = uint32_t(base + offset);
    result.position = open->position;
    return result;
}

std::string result_text(const DosResult& r) {
    return r.carry ? " -> cf=1 ax=" + hex4(r.ax) : " -> cf=0 ax=" + hex4(r.ax);
}

}  // namespace

DosResult dos_open_file(const char* name, uint8_t access) {
    Machine& m = enter_service(Service::dos_open);
    DosResult result = open_host_file(m.files, name, access);
    if (m.trace) {
        std::string shown = name ? quoted(name, std::char_traits<char>::length(name)) : "(none)";
        trace_service(m, "int21 3D open " + shown + " al=" + hex2(access) + result_text(result));
    }
    return result;
}

DosResult dos_read_file(uint16_t handle, uint16_t count, uint8_t* buffer) {
    Machine& m = enter_service(Service::dos_read);
    DosResult result = read_host_file(m.files, handle, count, buffer);
    if (m.trace) {
        trace_service(m, "int21 3F read bx=" + hex4(handle) + " cx=" + hex4(count) + result_text(result));
    }
    return result;
}

DosSeekResult dos_move_file_pointer(uint16_t handle, uint8_t method, int32_t offset) {
    Machine& m = enter_service(Service::dos_seek);
    DosSeekResult result = seek_host_file(m.files, handle, method, offset);
    if (m.trace) {
        auto cx_dx = uint32_t(offset);
        std::string text = "int21 42 seek bx=" + hex4(handle) + " al=" + hex2(method) +
                           " cx:dx=" + hex4(uint16_t(cx_dx >> 16)) + ":" + hex4(uint16_t(cx_dx));
        text += result.carry
                    ? " -> cf=1 ax=" + hex4(result.error)
                    : " -> cf=0 dx:ax=" + hex4(uint16_t(result.position >> 16)) + ":" + hex4(uint16_t(result.position));
        trace_service(m, text);
    }
    return result;
}

DosResult dos_close_file(uint16_t handle) {
    Machine& m = enter_service(Service::dos_close);
    DosResult result;
    if (DosFiles::Open* open = open_file(m.files, handle)) {
        m.files.host->close(open->file);
        *open = DosFiles::Open{};
    } else {
        result = fail(dos_error::invalid_handle);
    }
    if (m.trace) {
        trace_service(m, "int21 3E close bx=" + hex4(handle) +
                             (result.carry ? " -> cf=1 ax=" + hex4(result.ax) : std::string(" -> cf=0")));
    }
    return result;
}

}  // namespace pc
