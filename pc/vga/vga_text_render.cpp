// VGA text scanout. The CRT controller walks the cells from the start
// address, one memory address per character clock; each fetch takes the
// character from plane 0 and its attribute from plane 1 at the same plane
// address (odd/even addressing stores the CPU's even bytes in plane 0 and
// the odd ones in plane 1, both at the even address), and the character
// generator reads the glyph line from plane 2: font block base + character
// × 32 + row scan. The geometry is the registers' own (pc/vga/vga_scan.h):
// displayed character clocks × 8 or 9 dots, the displayed scan lines, the
// row scan counter running up to the maximum scan line.
#include "pc/vga/vga_text_render.h"

#include <algorithm>

#include "pc/fonts/fonts.h"
#include "pc/vga/vga_scan.h"

namespace pc {

namespace {

constexpr uint32_t font_block_bytes = 0x2000;
constexpr uint32_t glyph_stride = 32;

// Character map select (SEQ 03h): attribute bit 3 clear takes the block
// in bits 4, 1, 0, bit 3 set the block in bits 5, 3, 2 (the same block in
// both, as the BIOS leaves it, gives 256 characters). Block n lies at
// 16 KiB × (n & 3) + 8 KiB × (n >> 2) of plane 2.
uint32_t font_block_base(uint8_t select, bool attribute_bit_3) {
    const unsigned n =
        attribute_bit_3 ? ((select >> 2) & 3) | ((select >> 5) & 1) << 2 : (select & 3) | ((select >> 4) & 1) << 2;
    return (n & 3) * 2 * font_block_bytes + (n >> 2) * font_block_bytes;
}

// Attribute colour 0-15 to DAC index: colour plane enable, palette
// register, colour select, pel mask.
struct ColourPath {
    uint8_t dac_index[16];
};

ColourPath colour_path(const Vga& v) {
    ColourPath p;
    const uint8_t mode = v.ac[0x10];
    const uint8_t select = v.ac[0x14];
    for (int c = 0; c < 16; ++c) {
        const uint8_t p6 = v.ac[c & v.ac[0x12] & 0x0F] & 0x3F;
        const uint8_t low = (mode & 0x80) ? uint8_t((select & 0x03) << 4 | (p6 & 0x0F)) : p6;
        p.dac_index[c] = uint8_t(((select & 0x0C) << 4 | low) & v.dac_mask);
    }
    return p;
}

struct TextControls {
    int dots;                       // 8 or 9 per character
    uint16_t cursor;                // cell address of the cursor
    int cursor_first, cursor_last;  // first > last: no cursor
    int underline_line;
    bool blink;          // attribute bit 7 blinks (else bright background)
    bool line_graphics;  // ninth column of C0h-DFh repeats the eighth
    uint32_t font_a, font_b;
};

TextControls controls_of(const Vga& v) {
    const auto& cr = v.crtc;
    TextControls t;
    t.dots = (v.seq[0x01] & 0x01) ? 8 : 9;
    t.cursor = uint16_t(cr[0x0E] << 8 | cr[0x0F]);
    const bool cursor_off = cr[0x0A] & 0x20;
    t.cursor_first = cursor_off ? 1 : cr[0x0A] & 0x1F;
    t.cursor_last = cursor_off ? 0 : cr[0x0B] & 0x1F;
    t.underline_line = cr[0x14] & 0x1F;
    t.blink = v.ac[0x10] & 0x08;
    t.line_graphics = v.ac[0x10] & 0x04;
    t.font_a = font_block_base(v.seq[0x03], false);
    t.font_b = font_block_base(v.seq[0x03], true);
    return t;
}

}  // namespace

void render_vga_text(const Vga& v, Picture& out) {
    VgaScan scan;
    vga_scan(v, scan);
    const TextControls t = controls_of(v);
    const ColourPath colours = colour_path(v);
    for (int i = 0; i < 256; ++i) {
        out.palette[i] = Rgb{dac_to_8bit(v.dac[i][0]), dac_to_8bit(v.dac[i][1]), dac_to_8bit(v.dac[i][2])};
    }
    out.width = scan.char_clocks * t.dots;
    out.height = scan.height;
    out.pixels.assign(size_t(out.width) * size_t(out.height), colours.dac_index[0]);

    for (int y = 0; y < scan.height; ++y) {
        const VgaRowStart row = scan.rows[size_t(y)];
        const int line = row.row_scan;
        const bool cursor_line = line >= t.cursor_first && line <= t.cursor_last;
        uint8_t* pixel = &out.pixels[size_t(y) * size_t(out.width)];
        for (int col = 0; col < scan.char_clocks; ++col) {
            const auto ma = uint16_t(row.address + (col >> scan.clock_shift));
            const uint16_t at = vga_plane_address(scan, ma, row.row_scan);
            const uint8_t code = v.planes.at(0, at);
            const uint8_t attribute = v.planes.at(1, at);
            const uint8_t fg = colours.dac_index[attribute & 0x0F];
            const uint8_t bg = colours.dac_index[t.blink ? (attribute >> 4) & 0x07 : attribute >> 4];
            const uint32_t font = (attribute & 0x08) ? t.font_b : t.font_a;
            uint16_t dots = v.planes.at(2, uint16_t(font + code * glyph_stride + uint32_t(line & 0x1F)));
            if (t.dots == 9) {
                const bool repeat = t.line_graphics && code >= 0xC0 && code <= 0xDF;
                dots = uint16_t(dots << 1 | (repeat ? dots & 1 : 0));
            }
            // Underline and cursor light every dot of the line, the ninth too.
            if ((line == t.underline_line && (attribute & 0x77) == 0x01) || (cursor_line && ma == t.cursor)) {
                dots = uint16_t((1u << t.dots) - 1);
            }
            for (int d = t.dots - 1; d >= 0; --d) *pixel++ = (dots >> d) & 1 ? fg : bg;
        }
    }
}

void bios_load_text_font(Machine& m, int char_height) { bios_load_text_font(m.vga, char_height); }

void bios_load_text_font(Vga& v, int char_height) {
    const uint8_t* glyphs = &font_8x16[0][0];
    int height = 16;
    if (char_height == 14) {
        glyphs = &font_8x14[0][0];
        height = 14;
    } else if (char_height == 8) {
        glyphs = &font_8x8[0][0];
        height = 8;
    }
    const int lines = std::clamp(char_height, 1, int(glyph_stride));
    for (uint32_t c = 0; c < 256; ++c) {
        for (int line = 0; line < int(glyph_stride); ++line) {
            v.planes.at(2, uint16_t(c * glyph_stride + uint32_t(line))) =
                line < lines && line < height ? glyphs[c * uint32_t(height) + uint32_t(line)] : 0;
        }
    }
}

}  // namespace pc
