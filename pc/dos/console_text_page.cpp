// The console's text page: cells at the active page of the BIOS data area,
// cursor in the BIOS data area and the CRT controller, teletype rules as
// DOS output through the BIOS shows them.
#include "pc/dos/console_text_page.h"

#include <algorithm>

#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/bios/video_bios_data.h"

namespace pc {

namespace {

constexpr uint8_t blank_attribute = 0x07;
constexpr int tab_width = 8;

uint32_t cell_address(const TextPage& p, int row, int column) {
    return linear(p.segment, uint16_t(p.offset + 2 * (row * p.columns + column)));
}

void put_cell(Machine& m, const TextPage& p, int row, int column, uint8_t code, uint8_t attribute) {
    const uint32_t at = cell_address(p, row, column);
    store8(m, at, code);
    store8(m, at + 1, attribute);
}

// The line that scrolls in takes the attribute of the cell at the cursor,
// as the BIOS teletype does.
void scroll_up(Machine& m, const TextPage& p, CursorPosition cursor) {
    const uint8_t attribute = load8(m, cell_address(p, cursor.row, cursor.column) + 1);
    for (int row = 1; row < p.rows; ++row) {
        for (int col = 0; col < p.columns; ++col) {
            const uint32_t from = cell_address(p, row, col);
            put_cell(m, p, row - 1, col, load8(m, from), load8(m, from + 1));
        }
    }
    for (int col = 0; col < p.columns; ++col) put_cell(m, p, p.rows - 1, col, ' ', attribute);
}

void line_feed(Machine& m, const TextPage& p, CursorPosition& cursor) {
    if (cursor.row + 1 < p.rows) {
        ++cursor.row;
    } else {
        if (p.text) scroll_up(m, p, cursor);
        cursor.row = p.rows - 1;
    }
}

void print_glyph(Machine& m, const TextPage& p, CursorPosition& cursor, uint8_t code) {
    // The character only: the cell keeps its attribute.
    if (p.text) store8(m, cell_address(p, cursor.row, cursor.column), code);
    if (++cursor.column >= p.columns) {
        cursor.column = 0;
        line_feed(m, p, cursor);
    }
}

}  // namespace

TextPage active_text_page(const Machine& m) {
    TextPage p;
    const uint8_t mode = bda::get8(m, bda::video_mode) & 0x7F;
    p.text = mode <= 0x03 || mode == 0x07;
    p.segment = mode == 0x07 ? 0xB000 : 0xB800;
    p.offset = bda::get16(m, bda::page_offset);
    p.page = bda::get8(m, bda::active_page) & 0x07;
    if (uint16_t columns = bda::get16(m, bda::columns)) p.columns = std::min<int>(columns, 132);
    if (uint8_t last_row = bda::get8(m, bda::rows_minus_1)) p.rows = last_row + 1;
    return p;
}

CursorPosition console_cursor(const Machine& m) {
    const TextPage p = active_text_page(m);
    const uint16_t word = bda::get16(m, bda::cursor_positions + 2u * p.page);
    // A cursor recorded off the page is taken as its last cell.
    return CursorPosition{std::min(word >> 8, p.rows - 1), std::min(word & 0xFF, p.columns - 1)};
}

void set_console_cursor(Machine& m, CursorPosition cursor) {
    const TextPage p = active_text_page(m);
    bda::put16(m, bda::cursor_positions + 2u * p.page, uint16_t(cursor.column | cursor.row << 8));
    const uint16_t crtc = bda::get16(m, bda::crtc_base);
    if (crtc != 0x3B4 && crtc != 0x3D4) return;
    const auto location = uint16_t(p.offset / 2 + cursor.row * p.columns + cursor.column);
    port_write8(m, crtc, 0x0E);
    port_write8(m, uint16_t(crtc + 1), uint8_t(location >> 8));
    port_write8(m, crtc, 0x0F);
    port_write8(m, uint16_t(crtc + 1), uint8_t(location));
}

void teletype_byte(Machine& m, uint8_t byte) {
    const TextPage p = active_text_page(m);
    CursorPosition cursor = console_cursor(m);
    switch (byte) {
    case 0x07: return;  // BEL sounds; the page is not touched
    case 0x08:
        if (cursor.column > 0) --cursor.column;
        break;
    case 0x09: {
        const int next = (cursor.column / tab_width + 1) * tab_width;
        while (cursor.column < next && cursor.column < p.columns) {
            print_glyph(m, p, cursor, ' ');
            if (cursor.column == 0) break;  // wrapped onto the next line
        }
        break;
    }
    case 0x0A: line_feed(m, p, cursor); break;
    case 0x0D: cursor.column = 0; break;
    default: print_glyph(m, p, cursor, byte); break;
    }
    set_console_cursor(m, cursor);
}

void clear_text_page(Machine& m) {
    const TextPage p = active_text_page(m);
    if (p.text) {
        for (int row = 0; row < p.rows; ++row) {
            for (int col = 0; col < p.columns; ++col) put_cell(m, p, row, col, ' ', blank_attribute);
        }
    }
    set_console_cursor(m, CursorPosition{0, 0});
}

void clear_to_end_of_line(Machine& m) {
    const TextPage p = active_text_page(m);
    const CursorPosition cursor = console_cursor(m);
    if (!p.text) return;
    for (int col = cursor.column; col < p.columns; ++col) put_cell(m, p, cursor.row, col, ' ', blank_attribute);
}

}  // namespace pc
