// The DOS handle table over the files behind the host's files door
// (pc/platform/host_files.h). Opens are read-only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include "pc/platform/host_files.h"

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
        HostFileId file = no_host_file;  // the door's file; none: the handle is free
        uint32_t position = 0;           // the DOS file pointer, DX:AX
        uint64_t known_size = 0;         // the file's size when last looked at
        bool in_use() const { return file != no_host_file; }
    };
    std::array<Open, handle_count> handles{};
    HostFiles* host = nullptr;  // the door the files are opened through
    uint64_t host_reads = 0;    // reads asked of the door, for tests and benches
};

// The open file behind a DOS handle, or nullptr for a handle that is free,
// a standard device or out of range.
DosFiles::Open* open_file(DosFiles&, uint16_t handle);

// Closes every file still open (DOS does so when a program ends).
void close_all_files(DosFiles&);

// The DOS error code for what the door reported.
uint16_t dos_error_for(HostFileError error);

}  // namespace pc
