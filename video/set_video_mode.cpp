// Mode setting: the frame every call runs, the planar 256-colour set-up of
// modes 20-23 and the completion that brings VideoState in line with the
// mode. The other set-up paths live in setup_bios_paths.cpp.
#include "video/set_video_mode.h"

#include "pc/memory.h"
#include "pc/port_numbers.h"
#include "pc/ports.h"
#include "pc/services.h"
#include "video/mode_table.h"
#include "video/video_state.h"

namespace {

using pc::port::crtc_data;
using pc::port::crtc_index;
using pc::port::dac_data;
using pc::port::dac_write_index;
using pc::port::graphics_index;
using pc::port::input_status_1;
using pc::port::misc_output;
using pc::port::sequencer_index;
using pc::port::vertical_retrace_bit;

struct IndexValue {
    uint8_t index;
    uint8_t value;
};

// 480 scan lines out of mode 13h's 400-line timing (modes 22 and 23).
// The value for 11h sets its protect bit again.
constexpr IndexValue CrtcTiming480[7] = {
    {0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF}, {0x15, 0xE7}, {0x16, 0x06},
};

// DAC 248-255, black and white in turn, in every 256-colour mode.
constexpr uint8_t FixedDacEntries[8 * 3] = {
    0, 0, 0, 63, 63, 63, 0, 0, 0, 63, 63, 63, 0, 0, 0, 63, 63, 63, 0, 0, 0, 63, 63, 63,
};

constexpr uint8_t StandardColors16[16 * 3] = {
    0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63,
};

// Attribute palette registers 0-15 and the overscan colour.
constexpr uint8_t PaletteRegsAlternating[17] = {
    0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
};
constexpr uint8_t PaletteRegsIdentity[17] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0,
};

// Index and value go out as one 16-bit write so both reach the register
// file together.
void write_indexed(uint16_t index_port, uint8_t index, uint8_t value) {
    pc::out16(index_port, uint16_t(index | value << 8));
}

void write_sequencer(uint8_t index, uint8_t value) { write_indexed(sequencer_index, index, value); }
void write_crtc(uint8_t index, uint8_t value) { write_indexed(crtc_index, index, value); }

// CRTC 00h-07h ignore writes while 11h bit 7 is set.
void unprotect_crtc_timing() {
    pc::out8(crtc_index, 0x11);
    uint8_t value = pc::in8(crtc_data);
    pc::out8(crtc_data, uint8_t(value & 0x7F));
}

void clear_all_planes() {
    // With the map mask at 0Fh each store reaches all four planes, so one
    // pass over the 64 KiB window zeroes all 256 KiB.
    for (uint32_t offset = 0; offset < 0x10000; offset += 2) {
        pc::write16(0xA000, uint16_t(offset), 0);
    }
}

void wait_for_vertical_retrace() {
    while ((pc::in8(input_status_1) & vertical_retrace_bit) == 0) {}
}

}  // namespace

int16_t set_video_mode(ModeNumber mode) {
    // Callers pass 0..29; a negative number is ignored like one above 29.
    if (mode > 29 || mode < 0) return 0;
    VideoState.bios_page = 0;
    VideoState.mode = uint8_t(mode);
    switch (ModeTable[uint8_t(mode)].setup) {
    case SetupPath::setup_planar: setup_planar(); break;
    case SetupPath::setup_bios: setup_bios(); break;
    case SetupPath::setup_bios_rom_font: setup_bios_rom_font(); break;
    case SetupPath::setup_mono_graphics: setup_mono_graphics(); break;
    case SetupPath::setup_extended: setup_extended(); break;
    case SetupPath::setup_none: return 0;
    }
    common_completion();
    return 0;
}

void setup_planar() {
    const uint8_t mode = VideoState.mode;
    pc::video_set_mode(0x13);
    write_sequencer(0x04, 0x06);  // chain-4 and odd/even off: four pixels per byte address
    if (mode == 22 || mode == 23) {
        write_sequencer(0x00, 0x01);  // synchronous reset while the dot clock changes
        pc::out8(misc_output, 0xE3);  // 25 MHz clock, sync polarities of 480 lines
        write_sequencer(0x00, 0x03);
        unprotect_crtc_timing();
        for (const IndexValue& pair : CrtcTiming480) write_crtc(pair.index, pair.value);
    }
    if (mode == 21 || mode == 23) write_crtc(0x09, 0x40);  // each pixel row shown once
    write_sequencer(0x02, 0x0F);
    clear_all_planes();
    write_crtc(0x14, 0x00);  // doubleword addressing off
    write_crtc(0x17, 0xE3);  // byte addressing
}

void common_completion() {
    AnimationBuffer.data = InternalBuffer;
    AnimationBuffer.size = internal_buffer_size;
    VideoState.retrace_wait = 1;
    const uint8_t mode = VideoState.mode;
    const ModeRow& row = ModeTable[mode];
    VideoState.color_count = row.color_count;
    VideoState.bytes_per_row = row.bytes_per_row;
    VideoState.page_segment = row.page_segment;
    VideoState.page_size = row.page_size;
    VideoState.screen_height = row.screen_height;

    if (VideoState.color_count >= 256) load_dac_block(248, 8, FixedDacEntries);

    const bool sixteen_colour_planar = (mode >= 13 && mode <= 18) || mode == 28 || mode == 29;
    if (!sixteen_colour_planar) return;
    pc::out16(graphics_index, 0x0F01);  // enable set/reset on all planes
    pc::video_toggle_blink(0x00);       // background intensity instead of blinking
    if (mode == 17) {
        load_dac_block(1, 1, &StandardColors16[15 * 3]);
        pc::video_set_palette_registers(PaletteRegsAlternating);
    } else if (mode == 18 || mode == 28 || mode == 29) {
        load_dac_block(0, 16, StandardColors16);
        pc::video_set_palette_registers(PaletteRegsIdentity);
    }
}

void load_dac_block(uint8_t first, uint16_t count, const uint8_t* entries) {
    if (VideoState.retrace_wait) wait_for_vertical_retrace();
    // Nothing may move the DAC index between the index write and the last
    // component.
    pc::disable_interrupts();
    pc::out8(dac_write_index, first);
    for (uint32_t i = 0; i < uint32_t(count) * 3; ++i) pc::out8(dac_data, entries[i]);
    pc::enable_interrupts();
}

void reset_graphics_font_vector() {
    // INT 43h points at the ROM's 8x8 character shapes at F000:FA6E.
    pc::write16(0x0000, 0x010C, 0xFA6E);
    pc::write16(0x0000, 0x010E, 0xF000);
}
