// INT 21h file functions 3Dh, 3Fh, 42h and 3Eh over host files. The
// virtual DOS opens files for reading only.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

uint16_t error_from_errno(int err) {
    switch (err) {
    case ENOENT: return dos_error::file_not_found;
    case ENOTDIR: return dos_error::path_not_found;
    case EMFILE:
    case ENFILE: return dos_error::too_many_open_files;
    default: return dos_error::access_denied;
    }
}

int free_handle(const DosFiles& files) {
    for (int h = DosFiles::first_handle; h < DosFiles::handle_count; ++h) {
        if (files.handles[h].fd < 0) return h;
    }
    return -1;
}

DosResult open_host_file(DosFiles& files, const char* name, uint8_t access) {
    if (uint16_t error = check_access(access)) return fail(error);
    HostPath host = resolve_dos_path(name);
    if (host.error) return fail(host.error);
    int handle = free_handle(files);
    if (handle < 0) return fail(dos_error::too_many_open_files);

    // Only disk files are files to DOS: a directory, a device or a pipe is
    // refused (non-blocking, so that opening a pipe cannot wait for a writer).
    int fd = ::open(host.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(error_from_errno(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(dos_error::access_denied);
    }
    files.handles[handle] = DosFiles::Open{fd, 0, uint64_t(st.st_size)};
    return DosResult{false, uint16_t(handle)};
}

// Reads up to `count` bytes at the file pointer. At the known end of the
// file only its size is looked at again (so a file that grew is read on),
// and no read is made of the host.
DosResult read_host_file(DosFiles& files, uint16_t handle, uint16_t count, uint8_t* buffer) {
    DosFiles::Open* open = open_file(files, handle);
    if (!open) return fail(dos_error::invalid_handle);
    if (count == 0) return DosResult{false, 0};
    if (open->position >= open->known_size) {
        struct stat st {};
        if (::fstat(open->fd, &st) != 0) return fail(dos_error::access_denied);
        open->known_size = uint64_t(st.st_size);
        if (open->position >= open->known_size) return DosResult{false, 0};
    }
    uint16_t total = 0;
    while (total < count) {
        ++files.host_reads;
        ssize_t got = ::pread(open->fd, buffer + total, count - total, off_t(open->position) + total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(dos_error::access_denied);  // an error is never data
        if (got == 0) {
            open->known_size = open->position + total;
            break;
        }
        total = uint16_t(total + got);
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
        struct stat st {};
        if (::fstat(open->fd, &st) == 0) open->known_size = uint64_t(st.st_size);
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
        ::close(open->fd);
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
