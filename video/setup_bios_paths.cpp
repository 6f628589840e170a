// The set-up paths of the modes the video BIOS provides, of the monochrome
// graphics modes (which no BIOS knows: the adapter is programmed directly)
// and of the extended modes. Each is followed by the common completion.
#include "pc/memory.h"
#include "pc/port_numbers.h"
#include "pc/ports.h"
#include "pc/services.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace {

using pc::port::mono_config_switch;
using pc::port::mono_crtc_index;
using pc::port::mono_mode_control;
constexpr uint16_t mono_segment = 0xB000;

constexpr uint16_t bios_data_segment = 0x0040;
constexpr uint16_t bios_video_block = 0x0049;
constexpr uint16_t bios_char_height = 0x0085;

// BIOS data 0040:0049-0058 in the monochrome graphics state: mode 07h, 80
// columns, 8000h bytes per page (the mark by which the mode query knows the
// graphics mode), page offset 0, the cursors of pages 0-3 and the low byte
// of page 4's.
constexpr uint8_t MonoGraphicsBiosData[16] = {
    0x07, 0x50, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

struct IndexValue {
    uint8_t index;
    uint8_t value;
};

// 6845 timing of 720x348: 45 character clocks of 16 dots, 87 rows of 4
// scan lines. Register 08h is left alone.
constexpr IndexValue MonoGraphicsCrtcValues[9] = {
    {0x00, 0x35}, {0x01, 0x2D}, {0x02, 0x2E}, {0x03, 0x07}, {0x04, 0x5B},
    {0x05, 0x02}, {0x06, 0x57}, {0x07, 0x57}, {0x09, 0x03},
};

constexpr uint8_t allow_graphics_and_page_1 = 0x03;
constexpr uint8_t text_display_off = 0x00;
constexpr uint8_t graphics_display_on_page_0 = 0x0A;

}  // namespace

void setup_bios() {
    // The system's mode numbers 0-19 of this path are the BIOS's own.
    pc::video_set_mode(VideoState.mode);
}

void setup_bios_rom_font() {
    reset_graphics_font_vector();
    pc::video_set_mode(VideoState.mode);
}

void setup_mono_graphics() {
    for (uint16_t i = 0; i < sizeof MonoGraphicsBiosData; ++i) {
        pc::write8(bios_data_segment, uint16_t(bios_video_block + i), MonoGraphicsBiosData[i]);
    }
    pc::out8(mono_config_switch, allow_graphics_and_page_1);
    pc::out8(mono_mode_control, text_display_off);
    for (const IndexValue& pair : MonoGraphicsCrtcValues) {
        pc::out16(mono_crtc_index, uint16_t(pair.index | pair.value << 8));
    }
    // Both 32 KiB pages.
    for (uint32_t offset = 0; offset < 0x10000; offset += 2) {
        pc::write16(mono_segment, uint16_t(offset), 0x0000);
    }
    pc::out8(mono_mode_control, graphics_display_on_page_0);
    reset_graphics_font_vector();
}

void setup_extended() {
    // No adapter-specific modes are known: every extended mode falls back
    // to BIOS mode 00h with a 16-line character height recorded.
    pc::video_set_mode(0x00);
    pc::write16(bios_data_segment, bios_char_height, 0x0010);
}
