// The DOS handle table over host files. Opens are read-only.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace pc {

namespace dos_error {
constexpr uint16_t invalid_function = 0x01;
constexpr uint16_t file_not_found = 0x02;
constexpr uint16_t path_not_found = 0x03;
constexpr uint16_t too_many_open_files = 0x04;
constexpr uint16_t access_denied = 0x05;
constexpr uint16_t invalid_handle = 0x06;
constexpr uint16_t invalid_access_code = 0x0C;
}  // namespace dos_error

struct DosFiles {
    static constexpr int first_handle = 5;   // 0-4 are the standard devices
    static constexpr int handle_count = 20;  // the process's handle table: 15 files
    struct Open {
        int fd = -1;              // host file descriptor; -1: the handle is free
        uint32_t position = 0;    // the DOS file pointer, DX:AX
        uint64_t known_size = 0;  // host file size when last looked at
    };
    std::array<Open, handle_count> handles{};
    uint64_t host_reads = 0;  // read calls made on host files, for tests and benches
};

// The open file behind a DOS handle, or nullptr for a handle that is free,
// a standard device or out of range.
DosFiles::Open* open_file(DosFiles&, uint16_t handle);

// Closes every host file still open (DOS does so when a program ends).
void close_all_files(DosFiles&);

// A DOS path as the host names it. Separators are backslashes or slashes;
// a drive letter is ignored (the host file system is the one drive); a
// leading separator starts at the host root, anything else at the
// process's current directory. Each component is matched exactly, else
// case-insensitively. On failure `error` is file_not_found (the last
// component is missing) or path_not_found (a directory on the way is).
struct HostPath {
    std::string path;
    uint16_t error = 0;
};
HostPath resolve_dos_path(const char* dos_name);

}  // namespace pc
