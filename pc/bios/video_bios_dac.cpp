// Default DAC contents.
//
// EGA set: entry i is the EGA colour i, rgbRGB with the lower-case bits
// worth 21 and the upper-case ones 42. The 200-line modes interpret their
// attribute palette (06h brown, 10h-17h the bright colours) as CGA IRGB
// with bit 4 the intensity, so their 64 entries repeat the 16 CGA colours
// by bits 0-2 and 4. Monochrome graphics has two levels: bit 3 normal
// (42), bit 4 bright (adds 21).
//
// Mode 13h: the 16 CGA colours, a 16-step grey ramp, nine rings of 24 hues
// (three intensities by three saturations, walking blue, magenta, red,
// yellow, green, cyan and back) and eight black entries.
#include "pc/bios/video_bios_dac.h"

#include <cstddef>

namespace pc {

namespace {

using Rgb6 = std::array<uint8_t, 3>;

constexpr Rgb6 cga_colours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr uint8_t grey_ramp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Levels of one ring, lowest to highest: the low one is the absent
// primaries' value, the high one the present ones'.
constexpr uint8_t ring_levels[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

uint8_t bit_level(unsigned i, unsigned high_bit, unsigned low_bit) {
    return uint8_t(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
}

// 24 hues from blue: four steps of each change, one component at a time.
void fill_ring(DacTable& dac, unsigned first, const uint8_t (&level)[5]) {
    const uint8_t lo = level[0], hi = level[4];
    Rgb6 c = {lo, lo, hi};  // blue
    // Component to move, and whether it rises (to hi) or falls (to lo).
    constexpr struct {
        int component;
        bool rise;
    } legs[6] = {
        {0, true}, {2, false}, {1, true}, {0, false}, {2, true}, {1, false},
    };
    unsigned at = first;
    for (const auto& leg : legs) {
        for (int step = 0; step < 4; ++step) {
            dac[at++] = c;
            c[std::size_t(leg.component)] = leg.rise ? level[step + 1] : level[3 - step];
        }
    }
}

}  // namespace

DacTable default_dac(DefaultDac kind) {
    DacTable dac{};
    switch (kind) {
    case DefaultDac::ega64:
        for (unsigned i = 0; i < 64; ++i) {
            dac[i] = {bit_level(i, 2, 5), bit_level(i, 1, 4), bit_level(i, 0, 3)};
        }
        break;
    case DefaultDac::cga64:
        for (unsigned i = 0; i < 64; ++i) dac[i] = cga_colours[(i & 7) | ((i >> 1) & 8)];
        break;
    case DefaultDac::mono64:
        for (unsigned i = 0; i < 64; ++i) {
            auto v = uint8_t(((i >> 3) & 1) * 42 + ((i >> 4) & 1) * 21);
            dac[i] = {v, v, v};
        }
        break;
    case DefaultDac::vga256:
        for (unsigned i = 0; i < 16; ++i) dac[i] = cga_colours[i];
        for (unsigned i = 0; i < 16; ++i) dac[0x10 + i] = {grey_ramp[i], grey_ramp[i], grey_ramp[i]};
        for (unsigned ring = 0; ring < 9; ++ring) fill_ring(dac, 0x20 + 24 * ring, ring_levels[ring]);
        break;
    }
    return dac;
}

}  // namespace pc
