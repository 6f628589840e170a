// INT 10h function 00h as the VGA BIOS carries it out: the parameter table
// loaded into the register files (the sequencer held in reset meanwhile),
// the default DAC, the BIOS data area, display memory cleared unless AL bit
// 7 asks otherwise, the font loaded in text modes, the cursor homed, and the
// attribute controller handed back to the display with 20h.
#include <cstring>

#include "pc/mono/hercules.h"
#include "pc/bios/rom_font.h"
#include "pc/bios/video_bios.h"
#include "pc/bios/video_bios_dac.h"
#include "pc/bios/video_bios_data.h"
#include "pc/bios/video_bios_modes.h"
#include "pc/port_numbers.h"
#include "pc/vga/vga_text_render.h"

namespace pc {

namespace {

constexpr uint8_t no_clear_bit = 0x80;
constexpr uint8_t memory_256k = 0x60;  // 0087h bits 5-6
constexpr uint16_t cursor_shape_text = 0x0607;
constexpr uint32_t graphics_font_vector = 0x43 * 4;  // interrupt vector 43h at 0000:010C

void write_indexed(Vga& v, uint16_t index_port, uint8_t index, uint8_t value) {
    vga_write_port(v, index_port, index);
    vga_write_port(v, uint16_t(index_port + 1), value);
}

void load_registers(Vga& v, const VgaModeParameters& p) {
    write_indexed(v, port::sequencer_index, 0x00, 0x01);  // synchronous reset while the clocks change
    vga_write_port(v, port::misc_output, p.misc_output);
    for (uint8_t i = 0; i < 4; ++i) write_indexed(v, port::sequencer_index, uint8_t(i + 1), p.seq[i]);
    write_indexed(v, port::sequencer_index, 0x00, 0x03);

    const uint16_t crtc = vga_crtc_index_port(v);
    write_indexed(v, crtc, 0x11, 0x00);  // lift the protection of 00h-07h
    for (uint8_t i = 0; i < p.crtc.size(); ++i) write_indexed(v, crtc, i, p.crtc[i]);

    vga_read_input_status(v);  // attribute flip-flop to "index"
    for (uint8_t i = 0; i < p.ac.size(); ++i) {
        vga_write_port(v, port::attribute, i);
        vga_write_port(v, port::attribute, p.ac[i]);
    }
    vga_write_port(v, port::attribute, 0x14);
    vga_write_port(v, port::attribute, p.colour_select);

    for (uint8_t i = 0; i < p.gc.size(); ++i) write_indexed(v, port::graphics_index, i, p.gc[i]);
}

void load_dac(Vga& v, DefaultDac kind) {
    const DacTable dac = default_dac(kind);
    vga_write_port(v, port::dac_mask, 0xFF);
    vga_write_port(v, port::dac_write_index, 0x00);
    for (const auto& colour : dac) {
        for (uint8_t component : colour) vga_write_port(v, port::dac_data, component);
    }
}

void clear_memory(Vga& v, bool text) {
    if (!text) {
        v.planes.fill(0);
        return;
    }
    // The 32 KiB text window at B800h, as the CPU's odd/even writes fill it:
    // spaces in plane 0, attribute 07h in plane 1, at the even addresses.
    for (uint32_t address = 0; address < 0x8000; address += 2) {
        v.planes.at(0, uint16_t(address)) = 0x20;
        v.planes.at(1, uint16_t(address)) = 0x07;
    }
}

void record_bios_data(Machine& m, const VgaModeParameters& p, uint8_t al) {
    bda::put8(m, bda::video_mode, p.mode);
    bda::put16(m, bda::columns, p.columns);
    bda::put16(m, bda::page_size, p.page_size);
    bda::put16(m, bda::page_offset, 0);
    std::memset(&m.memory[bda::cursor_positions], 0, 16);
    if (p.text) bda::put16(m, bda::cursor_shape, cursor_shape_text);
    bda::put8(m, bda::active_page, 0);
    bda::put16(m, bda::crtc_base, vga_crtc_index_port(m.vga));
    // The CGA registers' values, for the modes a CGA has.
    constexpr uint8_t cga_mode_values[7] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E};
    if (p.mode <= 0x06) {
        bda::put8(m, bda::cga_mode_select, cga_mode_values[p.mode]);
        bda::put8(m, bda::cga_palette, p.mode == 0x06 ? 0x3F : 0x30);
    }
    // Vector 43h: the CGA modes draw text with the ROM's 8x8 table of
    // characters 00h-7Fh. (The other modes' tables are not in this ROM; their
    // vector is left as it was.)
    if (p.mode >= 0x04 && p.mode <= 0x06) {
        bda::put16(m, graphics_font_vector, rom_font_offset);
        bda::put16(m, graphics_font_vector + 2, rom_font_segment);
    }
    bda::put8(m, bda::rows_minus_1, p.rows_minus_1);
    bda::put16(m, bda::char_height, p.char_height);
    uint8_t control = bda::get8(m, bda::video_control);
    bda::put8(m, bda::video_control, uint8_t((control & 0x7F) | memory_256k | (al & no_clear_bit)));
}

}  // namespace

void bios_set_mode(Machine& m, uint8_t al) {
    const uint8_t mode = al & 0x7F;
    if (mode == 0x07) {
        bios_set_mode_mono_text(m, al);
        return;
    }
    const VgaModeParameters* p = vga_mode_parameters(mode);
    if (!p) return;  // no such mode in this BIOS: nothing changes

    Vga& v = m.vga;
    load_registers(v, *p);
    load_dac(v, p->dac);
    if (!(al & no_clear_bit)) clear_memory(v, p->text);
    if (p->text) bios_load_text_font(m, p->char_height);  // plane 2 holds the shapes, kept or not
    record_bios_data(m, *p, al);
    vga_write_port(v, port::attribute, 0x20);  // palette address source: the display owns the palette
    m.adapters.show(m.vga);                    // and the VGA's ports and window as loaded
}

void bios_power_on_mode_set(Machine& m, uint8_t mode) {
    bda::put8(m, bda::video_switches, 0x11);  // VGA active, 400-line text
    const uint8_t number = mode & 0x7F;
    if (number == 0x07 || vga_mode_parameters(number)) {
        bios_set_mode(m, mode);
        return;
    }
    // A mode of some adapter-specific BIOS: the picture is of no concern,
    // the BIOS data area reports the number.
    bios_set_mode(m, uint8_t(0x03 | (mode & 0x80)));
    bda::put8(m, bda::video_mode, number);
}

}  // namespace pc
