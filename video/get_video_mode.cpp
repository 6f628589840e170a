// The mode the display is in, as the system numbers modes. The BIOS cannot
// tell the system's own modes from those they are built on: the monochrome
// graphics modes leave BIOS mode 07h behind, the planar 256-colour modes
// BIOS mode 13h. The registers that tell them apart are read back with
// every index register given its previous value.
#include "video/get_video_mode.h"

#include "pc/memory.h"
#include "pc/port_numbers.h"
#include "pc/ports.h"
#include "pc/services.h"

namespace {

using pc::port::crtc_data;
using pc::port::crtc_index;
using pc::port::sequencer_data;
using pc::port::sequencer_index;

constexpr uint16_t bios_data_segment = 0x0040;
constexpr uint16_t bios_page_size = 0x004C;
constexpr uint16_t mono_graphics_page_size = 0x8000;

constexpr uint8_t unchained_memory_mode = 0x06;  // chain-4 off, odd/even off, 256 KiB
constexpr uint8_t vertical_total_480 = 0x0D;

// 320x200/400 or, with the 480-line vertical total, 320x240/480; one more
// when the maximum scan line register shows each row once.
ModeNumber planar_mode() {
    uint16_t saved = pc::in16(sequencer_index);
    pc::out8(sequencer_index, 0x04);
    uint8_t memory_mode = pc::in8(sequencer_data);
    pc::out16(sequencer_index, saved);
    if (memory_mode != unchained_memory_mode) return 19;

    saved = pc::in16(crtc_index);
    pc::out8(crtc_index, 0x06);
    uint8_t vertical_total = pc::in8(crtc_data);
    pc::out8(crtc_index, 0x09);
    uint8_t max_scan_line = pc::in8(crtc_data);
    pc::out16(crtc_index, saved);

    ModeNumber mode = vertical_total == vertical_total_480 ? 22 : 20;
    if ((max_scan_line & 0x01) == 0) ++mode;
    return mode;
}

}  // namespace

ModeNumber get_video_mode() {
    // Bit 7 reports a mode set that kept display memory; 83h is mode 03h.
    uint8_t bios_mode = pc::video_get_mode().mode & 0x7F;
    if (bios_mode > 0x13) return 29;
    if (bios_mode == 0x07) {
        return pc::read16(bios_data_segment, bios_page_size) == mono_graphics_page_size ? 11 : 7;
    }
    if (bios_mode == 0x13) return planar_mode();
    return bios_mode;
}
