// The graphics scanouts. Each picture row is fetched as the CRTC fetches
// it: per character clock one byte from each of the four planes at the
// plane address of the address counter; the attribute controller then
// turns the bytes into pixels. Horizontal pel panning (AC 13h) shifts the
// row by whole pixels; the fetch runs one character clock further for it.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "pc/vga/picture_vga.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

namespace {

struct Fetch {
    uint8_t p0, p1, p2, p3;
};

inline Fetch fetch(const Vga& v, const VgaScan& s, VgaRowStart row, int clock) {
    auto ma = uint16_t(row.address + (clock >> s.clock_shift));
    uint16_t a = vga_plane_address(s, ma, row.row_scan);
    const uint32_t w = v.planes.word(a);
    return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
}

void size_picture(const VgaScan& s, Picture& out) {
    out.width = s.width;
    out.height = s.height;
    out.pixels.resize(size_t(s.width) * size_t(s.height));
}

// The 16-colour path: 4-bit pixel, colour plane enable, palette register,
// colour select, DAC mask.
std::array<uint8_t, 16> attribute_colours(const Vga& v) {
    std::array<uint8_t, 16> lut{};
    const uint8_t mode = v.ac[0x10], select = v.ac[0x14];
    for (unsigned pixel = 0; pixel < 16; ++pixel) {
        uint8_t p6 = v.ac[pixel & v.ac[0x12] & 0x0F];
        uint8_t index = (mode & 0x80) ? uint8_t(((select & 0x03) << 4) | (p6 & 0x0F)) : uint8_t(p6 & 0x3F);
        index |= uint8_t((select & 0x0C) << 4);
        lut[pixel] = index & v.dac_mask;
    }
    return lut;
}

// Runs `emit(fetch, dst)` per character clock of each row into a scratch
// row, then copies the panned window into the picture.
template <int PixelsPerClock, typename Emit>
void render_rows(const Vga& v, const VgaScan& s, int pan, Picture& out, Emit emit) {
    size_picture(s, out);
    const int clocks = s.char_clocks + (pan ? 1 : 0);
    std::vector<uint8_t> row_pixels(size_t(clocks) * PixelsPerClock);
    for (int y = 0; y < s.height; ++y) {
        const VgaRowStart row = s.rows[size_t(y)];
        uint8_t* dst = row_pixels.data();
        for (int c = 0; c < clocks; ++c, dst += PixelsPerClock) emit(fetch(v, s, row, c), dst);
        std::copy_n(row_pixels.data() + pan, s.width, out.pixels.data() + size_t(y) * size_t(s.width));
    }
}

// In byte mode with the counter stepping every clock and no row scan bits
// in the address, a row's fetches are consecutive plane addresses: the
// unchained 256-colour picture programs leave. Its pixels are then the
// planes' bytes as they lie, as long as no row wraps at the planes' end.
bool rows_are_plane_slices(const VgaScan& s, int clocks) {
    if (s.address_shift != 0 || s.clock_shift != 0 || s.row_scan_bit13 || s.row_scan_bit14) return false;
    return std::all_of(s.rows.begin(), s.rows.begin() + s.height,
                       [clocks](VgaRowStart row) { return uint32_t(row.address) + uint32_t(clocks) <= 0x10000; });
}

// The row of `clocks` fetches from `address` on: pixel 4i+p is byte i of
// plane p, under the DAC mask.
void copy_row_bytes(const Vga& v, uint16_t address, int clocks, uint8_t mask, uint8_t* dst) {
    const uint8_t* src = v.planes.bytes.data() + VgaPlanes::index(0, address);
    const size_t n = size_t(clocks) * 4;
    if (mask == 0xFF) {
        std::memcpy(dst, src, n);
        return;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi8(char(mask));
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_and_si128(bytes, m));
    }
#endif
    for (; i < n; ++i) dst[i] = src[i] & mask;
}

}  // namespace

void vga_picture_palette(const Vga& v, Picture& out) {
    for (size_t i = 0; i < out.palette.size(); ++i) {
        out.palette[i] = {dac_to_8bit(v.dac[i][0]), dac_to_8bit(v.dac[i][1]), dac_to_8bit(v.dac[i][2])};
    }
}

void render_vga_border(const Vga& v, const VgaScan& s, Picture& out) {
    out.width = s.width;
    out.height = s.height;
    out.pixels.assign(size_t(s.width) * size_t(s.height), uint8_t(v.ac[0x11] & v.dac_mask));
}

// 8-bit colour: the fetch is four pixels, the bytes of planes 0 to 3.
void render_vga_256(const Vga& v, const VgaScan& s, Picture& out) {
    const uint8_t mask = v.dac_mask;
    const int pan = (v.ac[0x13] & 0x07) >> 1;
    const int clocks = s.char_clocks + (pan ? 1 : 0);
    if (rows_are_plane_slices(s, clocks)) {
        size_picture(s, out);
        const bool whole_rows = pan == 0 && s.width == clocks * 4;
        std::vector<uint8_t> row_pixels(whole_rows ? 0 : size_t(clocks) * 4);
        for (int y = 0; y < s.height; ++y) {
            uint8_t* const line = out.pixels.data() + size_t(y) * size_t(s.width);
            if (whole_rows) {
                copy_row_bytes(v, s.rows[size_t(y)].address, clocks, mask, line);
            } else {
                copy_row_bytes(v, s.rows[size_t(y)].address, clocks, mask, row_pixels.data());
                std::copy_n(row_pixels.data() + pan, s.width, line);
            }
        }
        return;
    }
    render_rows<4>(v, s, pan, out, [mask](Fetch f, uint8_t* dst) {
        dst[0] = f.p0 & mask;
        dst[1] = f.p1 & mask;
        dst[2] = f.p2 & mask;
        dst[3] = f.p3 & mask;
    });
}

// 16 colours: eight pixels per fetch, MSB first, pixel bit p from plane p.
void render_vga_planar16(const Vga& v, const VgaScan& s, Picture& out) {
    const auto lut = attribute_colours(v);
    const int pan = v.ac[0x13] & 0x07;
    render_rows<8>(v, s, pan, out, [&lut](Fetch f, uint8_t* dst) {
        for (int bit = 7; bit >= 0; --bit) {
            unsigned pixel = ((f.p0 >> bit) & 1) | (((f.p1 >> bit) & 1) << 1) | (((f.p2 >> bit) & 1) << 2) |
                             (((f.p3 >> bit) & 1) << 3);
            *dst++ = lut[pixel];
        }
    });
}

// Shift interleave: two bits per pixel, MSB pair first; planes 0 and 2 give
// the first four pixels (low and high bit pairs), planes 1 and 3 the next.
void render_vga_cga4(const Vga& v, const VgaScan& s, Picture& out) {
    const auto lut = attribute_colours(v);
    const int pan = v.ac[0x13] & 0x07;
    render_rows<8>(v, s, pan, out, [&lut](Fetch f, uint8_t* dst) {
        for (int shift = 6; shift >= 0; shift -= 2) {
            *dst++ = lut[((f.p0 >> shift) & 3) | (((f.p2 >> shift) & 3) << 2)];
        }
        for (int shift = 6; shift >= 0; shift -= 2) {
            *dst++ = lut[((f.p1 >> shift) & 3) | (((f.p3 >> shift) & 3) << 2)];
        }
    });
}

}  // namespace pc
