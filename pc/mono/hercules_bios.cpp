// BIOS mode 07h on the monochrome adapter: the MDA's 80x25 text mode, set
// as the video BIOS sets it, with the BIOS data area describing it.
#include <cstring>

#include "pc/mono/hercules.h"
#include "pc/machine.h"
#include "pc/bios/video_bios_data.h"

namespace pc {

namespace {

// 6845 R0-R11 for 80x25 cells of 9x14 dots, start address and cursor 0.
constexpr uint8_t mda_text_crtc[16] = {
    0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00,
};

constexpr uint8_t text_video_off = 0x21;        // blink, display off (bit 0: MDA high resolution)
constexpr uint8_t text_video_on = 0x29;         // blink, display on
constexpr uint32_t text_window_bytes = 0x8000;  // the 32 KiB a mode 07h BIOS clears
constexpr uint16_t cursor_shape = 0x0B0C;       // start line 0Bh, end line 0Ch
constexpr uint8_t no_clear_bit = 0x80;

void record_bios_data(Machine& m, uint8_t al) {
    bda::put8(m, bda::video_mode, 0x07);
    bda::put16(m, bda::columns, 80);
    bda::put16(m, bda::page_size, 0x1000);
    bda::put16(m, bda::page_offset, 0);
    std::memset(&m.memory[bda::cursor_positions], 0, 16);
    bda::put16(m, bda::cursor_shape, cursor_shape);
    bda::put8(m, bda::active_page, 0);
    bda::put16(m, bda::crtc_base, 0x3B4);
    bda::put8(m, bda::cga_mode_select, text_video_on);
    bda::put8(m, bda::rows_minus_1, 24);
    bda::put16(m, bda::char_height, 14);
    const uint8_t control = bda::get8(m, bda::video_control);
    bda::put8(m, bda::video_control, uint8_t((control & 0x7F) | (al & no_clear_bit)));
}

}  // namespace

void bios_set_mode_mono_text(Machine& m, uint8_t al) {
    Hercules& h = m.mono;
    hercules_write_port(h, 0x3B8, text_video_off);
    for (uint8_t r = 0; r < sizeof mda_text_crtc; ++r) {
        hercules_write_port(h, 0x3B4, r);
        hercules_write_port(h, 0x3B5, mda_text_crtc[r]);
    }
    if (!(al & no_clear_bit)) {
        for (uint32_t i = 0; i < text_window_bytes; i += 2) {
            h.memory[i] = 0x20;
            h.memory[i + 1] = 0x07;
        }
    }
    hercules_write_port(h, 0x3B8, text_video_on);
    record_bios_data(m, al);
    m.adapters.show(m.mono);
}

}  // namespace pc
