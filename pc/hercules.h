// A Hercules-compatible monochrome adapter: 6845 CRTC at 3B4h/3B5h, mode
// control 3B8h, configuration switch 3BFh, status 3BAh, 64 KiB at B000h.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

struct Hercules {
    std::array<uint8_t, 65536> memory{};
    uint8_t crtc_index = 0;
    std::array<uint8_t, 18> crtc{};
    uint8_t mode_control = 0;
    uint8_t config_switch = 0;
};

void hercules_write_port(Hercules&, uint16_t port, uint8_t value);
uint8_t hercules_read_port(Hercules&, uint16_t port);
uint8_t hercules_peek_port(const Hercules&, uint16_t port);

}  // namespace pc
