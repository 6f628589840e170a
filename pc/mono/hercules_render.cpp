// The picture of the Hercules-compatible adapter, from its registers and
// memory as its 6845 scans them out. The geometry comes from the 6845
// (characters displayed × dots per character clock, rows displayed × scan
// lines per row), never from a mode number.
//
// Picture palette: index 0 black, 1 normal intensity (light grey), 2 high
// intensity (white); a monochrome monitor has no other levels.
//
// Blinking is frozen with the blink phase "on": blinking characters are
// drawn and the cursor is shown, so that pictures repeat exactly.
#include "pc/mono/hercules_render.h"

#include "pc/fonts/fonts.h"
#include "pc/picture.h"

namespace pc {

namespace {

constexpr uint8_t black = 0;
constexpr uint8_t normal = 1;
constexpr uint8_t bright = 2;

constexpr int graphics_dots_per_char = 16;  // two bytes per character clock
constexpr int text_dots_per_char = 9;
constexpr uint32_t graphics_bank_size = 0x2000;
constexpr uint32_t page_1_base = 0x8000;

void set_palette(Picture& out) {
    out.palette.fill(Rgb{});
    out.palette[normal] = Rgb{0xAA, 0xAA, 0xAA};
    out.palette[bright] = Rgb{0xFF, 0xFF, 0xFF};
}

void size_picture(Picture& out, int width, int height) {
    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), black);
}

uint16_t start_address(const Hercules& h) {
    return uint16_t(h.crtc[mc6845::start_high] << 8 | h.crtc[mc6845::start_low]);
}

// Scan line r of a character row comes from bank r (of four 8 KiB banks);
// within the bank each character clock is two bytes.
void render_graphics(const Hercules& h, Picture& out) {
    const int chars = h.crtc[mc6845::horizontal_displayed];
    const int rows = h.crtc[mc6845::vertical_displayed];
    const int lines_per_row = h.crtc[mc6845::max_scan_line] + 1;
    size_picture(out, chars * graphics_dots_per_char, rows * lines_per_row);
    if (!h.video_enabled) return;
    const uint32_t page = h.page_1_shown ? page_1_base : 0;
    const uint16_t start = start_address(h);
    uint8_t* pixel = out.pixels.data();
    for (int row = 0; row < rows; ++row) {
        const uint32_t row_ma = uint32_t(start) + uint32_t(row) * uint32_t(chars);
        for (int line = 0; line < lines_per_row; ++line) {
            const uint32_t bank = page + (uint32_t(line) & 3) * graphics_bank_size;
            for (int c = 0; c < chars * 2; ++c) {
                const uint32_t offset = (row_ma * 2 + uint32_t(c)) & (graphics_bank_size - 1);
                const uint8_t bits = h.memory[(bank + offset) & 0xFFFF];
                for (int b = 7; b >= 0; --b) *pixel++ = (bits >> b) & 1 ? normal : black;
            }
        }
    }
}

// The character shapes for a cell of `height` scan lines.
struct Font {
    const uint8_t* glyphs;
    int height;
};

Font font_for(int cell_height) {
    if (cell_height >= 16) return {&font_8x16[0][0], 16};
    if (cell_height >= 14) return {&font_8x14[0][0], 14};
    return {&font_8x8[0][0], 8};
}

struct CellLook {
    uint8_t foreground;
    uint8_t background;
    bool underline;
};

// MDA attributes: 00h/08h/80h/88h show nothing, 70h is reverse video, a
// foreground of 1 is underlined, bit 3 brightens the foreground; bit 7
// blinks (frozen on) or, with blinking off, lights the background.
CellLook look_of(uint8_t attribute, bool blink_enabled) {
    const uint8_t fg_bits = attribute & 0x07;
    const uint8_t bg_bits = (attribute >> 4) & 0x07;
    const bool intense = attribute & 0x08;
    const bool background_lit = !blink_enabled && (attribute & 0x80);
    CellLook look{intense ? bright : normal, background_lit ? normal : black, false};
    if (bg_bits == 0x07 && fg_bits == 0x00) {
        look.foreground = black;
        look.background = background_lit ? bright : normal;
    } else if (fg_bits == 0x00) {
        look.foreground = look.background;
    } else if (fg_bits == 0x01 && bg_bits == 0x00) {
        look.underline = true;
    }
    return look;
}

bool cursor_on_line(const Hercules& h, int line) {
    const uint8_t start = h.crtc[mc6845::cursor_start];
    if ((start & 0x60) == 0x20) return false;  // cursor display off
    const int first = start & 0x1F;
    const int last = h.crtc[mc6845::cursor_end] & 0x1F;
    // A start below the end splits the cursor into the top and bottom.
    return first <= last ? line >= first && line <= last : line >= first || line <= last;
}

void render_text(const Hercules& h, Picture& out) {
    const int chars = h.crtc[mc6845::horizontal_displayed];
    const int rows = h.crtc[mc6845::vertical_displayed];
    const int cell_height = h.crtc[mc6845::max_scan_line] + 1;
    const int width = chars * text_dots_per_char;
    size_picture(out, width, rows * cell_height);
    if (!h.video_enabled) return;
    const Font font = font_for(cell_height);
    const uint32_t page = h.page_1_shown ? page_1_base : 0;
    const uint16_t start = start_address(h);
    const uint16_t cursor = uint16_t((h.crtc[mc6845::cursor_high] << 8 | h.crtc[mc6845::cursor_low]) & 0x3FFF);
    const int underline_line = cell_height - 1;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < chars; ++col) {
            const uint16_t ma = uint16_t((start + row * chars + col) & 0x3FFF);
            const uint32_t at = (page + uint32_t(ma) * 2) & 0xFFFF;
            const uint8_t code = h.memory[at];
            const uint8_t attribute = h.memory[(at + 1) & 0xFFFF];
            const CellLook look = look_of(attribute, h.blink);
            const bool line_graphics = code >= 0xC0 && code <= 0xDF;
            for (int line = 0; line < cell_height; ++line) {
                uint16_t dots = line < font.height ? font.glyphs[code * font.height + line] : 0;
                dots = uint16_t(dots << 1 | (line_graphics ? dots & 1 : 0));  // ninth column
                uint8_t ink = look.foreground;
                if (look.underline && line == underline_line) dots = 0x1FF;
                if (ma == cursor && cursor_on_line(h, line)) {
                    // The cursor shows even over a cell whose characters do not.
                    dots = 0x1FF;
                    if (ink == look.background) ink = look.background == black ? normal : black;
                }
                uint8_t* pixel =
                    &out.pixels[size_t(row * cell_height + line) * size_t(width) + size_t(col * text_dots_per_char)];
                for (int d = 8; d >= 0; --d) *pixel++ = (dots >> d) & 1 ? ink : look.background;
            }
        }
    }
}

}  // namespace

void render_hercules(const Hercules& h, Picture& out) {
    set_palette(out);
    if (h.graphics) {
        render_graphics(h, out);
    } else {
        render_text(h, out);
    }
}

}  // namespace pc
