// The DOS handle table over host files. Opens are read-only.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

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
    static constexpr int first_handle = 5;     // 0-4 are the standard devices
    static constexpr int handle_count = 20;
    struct Open {
        int fd = -1;
        uint64_t position = 0;
        uint64_t size_at_open = 0;
        bool at_end = false;    // last read found the end: the next one needs no host call
    };
    std::array<Open, handle_count> handles{};
};

}  // namespace pc
