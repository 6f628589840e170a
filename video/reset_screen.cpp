// The last video step of a run: a restored text screen is cleared, by the
// console's ANSI driver when there is one, or else directly in display
// memory. The cursor tells which: a driver that carried out ESC[2J has
// homed it; without one the four characters were printed as text.
#include "video/reset_screen.h"

#include "pc/memory.h"
#include "pc/services.h"
#include "video/video_state.h"

namespace {

// ESC "[2J" and the '$' that ends a DOS function 09h string.
constexpr char clear_screen_sequence[] = {0x1B, '[', '2', 'J', '$', '\0'};

constexpr uint16_t blank_cell = 0x0720;  // space, light grey on black

}  // namespace

int16_t reset_screen() {
    if (VideoState.bytes_per_row != 0) return 0;  // not a text mode
    pc::dos_display_string(clear_screen_sequence);
    pc::CursorInfo cursor = pc::video_get_cursor(VideoState.bios_page);
    if (cursor.row == 0 && cursor.column == 0) return 0;
    erase_page();
    return 0;
}

int16_t erase_page() {
    // Every mode erase_page is called in (0-3 and 7) is a text mode, and
    // all take the same fill.
    const uint16_t segment = VideoState.page_segment;
    const uint16_t words = VideoState.page_size / 2;
    for (uint16_t i = 0; i < words; ++i) pc::write16(segment, uint16_t(i * 2), blank_cell);
    return 0;
}
