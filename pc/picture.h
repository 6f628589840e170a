// The picture the display shows, computed from the adapter's registers and
// memory the way the hardware scans it out: 8-bit indices into a 256-entry
// palette of 8-bit colours.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "pc/machine.h"

namespace pc {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height indices, row by row
    std::array<Rgb, 256> palette{};
    bool operator==(const Picture&) const = default;
};

// 6-bit DAC value shown as 8 bits.
constexpr uint8_t dac_to_8bit(uint8_t v) {
    v &= 0x3F;
    return uint8_t((v << 2) | (v >> 4));
}

// The picture of the adapter that the display shows now. Reads no register
// in a way that changes it.
void render_picture(const Machine&, Picture& out);

// Refresh rate that the shown adapter's timing registers give, in Hz.
double refresh_rate(const Machine&);

}  // namespace pc
