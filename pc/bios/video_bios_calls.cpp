// INT 10h functions 02h, 03h, 0Fh and 10h/02h, 10h/03h as the BIOS answers
// them: from its data area, and through the attribute controller, which it
// always hands back to the display (20h to 3C0h) when done.
#include "pc/bios/video_bios.h"
#include "pc/bios/video_bios_data.h"
#include "pc/port_numbers.h"

namespace pc {

namespace {

uint32_t cursor_slot(uint8_t page) { return bda::cursor_positions + 2u * (page & 7); }

void write_attribute(Vga& v, uint8_t index, uint8_t value) {
    vga_write_port(v, port::attribute, index);
    vga_write_port(v, port::attribute, value);
}

}  // namespace

void bios_set_cursor(Machine& m, uint8_t page, uint8_t row, uint8_t column) {
    bda::put16(m, cursor_slot(page), uint16_t(column | (row << 8)));
    if ((page & 7) != bda::get8(m, bda::active_page)) return;
    auto location = uint16_t(bda::get16(m, bda::page_offset) / 2 + row * bda::get16(m, bda::columns) + column);
    Vga& v = m.vga;
    const uint16_t crtc = vga_crtc_index_port(v);
    vga_write_port(v, crtc, 0x0E);
    vga_write_port(v, uint16_t(crtc + 1), uint8_t(location >> 8));
    vga_write_port(v, crtc, 0x0F);
    vga_write_port(v, uint16_t(crtc + 1), uint8_t(location));
}

CursorInfo bios_get_cursor(const Machine& m, uint8_t page) {
    uint16_t position = bda::get16(m, cursor_slot(page));
    uint16_t shape = bda::get16(m, bda::cursor_shape);
    CursorInfo info;
    info.row = uint8_t(position >> 8);
    info.column = uint8_t(position);
    info.start_line = uint8_t(shape >> 8);
    info.end_line = uint8_t(shape);
    return info;
}

VideoModeInfo bios_get_mode(const Machine& m) {
    VideoModeInfo info;
    info.mode = uint8_t(bda::get8(m, bda::video_mode) | (bda::get8(m, bda::video_control) & 0x80));
    info.columns = uint8_t(bda::get16(m, bda::columns));
    info.page = bda::get8(m, bda::active_page);
    return info;
}

void bios_set_palette_registers(Machine& m, const uint8_t* table17) {
    Vga& v = m.vga;
    vga_read_input_status(v);
    for (uint8_t i = 0; i < 16; ++i) write_attribute(v, i, table17[i]);
    write_attribute(v, 0x11, table17[16]);
    vga_write_port(v, port::attribute, 0x20);
}

void bios_toggle_blink(Machine& m, uint8_t bl) {
    if (bl > 1) return;
    Vga& v = m.vga;
    vga_read_input_status(v);
    vga_write_port(v, port::attribute, 0x10);
    uint8_t mode = vga_read_port(v, port::attribute_read);  // the flip-flop still waits for the data
    vga_write_port(v, port::attribute, uint8_t(bl ? (mode | 0x08) : (mode & ~0x08)));
    vga_write_port(v, port::attribute, 0x20);
}

}  // namespace pc
