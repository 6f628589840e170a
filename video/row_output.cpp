// Row output: decoders stage pixels in RowBuffer and the writer of the
// current mode's display class puts them into display memory.
#include "video/row_output.h"

#include <cstring>

#include "pc/check.h"
#include "pc/memory.h"
#include "pc/port_numbers.h"
#include "pc/vga/pixel_run.h"
#include "pc/ports.h"
#include "video/mode_table.h"
#include "video/video_state.h"

uint8_t RowBuffer[row_buffer_size];
RowWriterRecord RowWriter;

namespace {

using pc::port::sequencer_data;
using pc::port::sequencer_index;
constexpr uint8_t map_mask = 0x02;

// The routines of one display class, chosen once per playback so that the
// calls per row and per run need no test of the mode.
struct RowRoutines {
    void (*locate)(uint16_t y);
    void (*advance)();
    void (*store)(uint16_t x, uint16_t n);
    void (*finish)();
};

void planar_locate(uint16_t y) { RowWriter = planar_row(y, VideoState.bytes_per_row); }

void planar_advance() { RowWriter = planar_next_row(RowWriter, VideoState.bytes_per_row); }

// A pixel the VGA's CPU window does not take would be lost without a trace.
// Only the model checks ask it: builds without them leave it unused.
[[maybe_unused]] bool inside_display_window(uint16_t segment, uint16_t offset) {
    const pc::Vga& vga = pc::machine().vga;
    return pc::linear(segment, offset) - vga.window_base < vga.window_size;
}

// The pixels one by one through out8 and write8, for when the run's
// shortcut does not apply (a trace being recorded, above all). Kept out of
// line so that the shortcut's loop has the registers to itself.
[[gnu::noinline]] void store_through_the_bus(pc::Machine& m, uint16_t segment, uint16_t address, uint16_t x,
                                             uint16_t n) {
    // The plane bit is repeated in the high nibble, so the rotation carries
    // out of bit 7 exactly when the next pixel starts a new byte address.
    uint8_t mask = uint8_t(0x11 << (x & 3));
    for (uint16_t i = 0; i < n; ++i) {
        pc::out8(m, sequencer_data, mask);
        FLICPLAY_CHECK(inside_display_window(segment, address));
        pc::write8(m, segment, address, RowBuffer[i]);
        const bool carry = (mask & 0x80) != 0;
        mask = uint8_t(mask << 1 | mask >> 7);
        if (carry) address = uint16_t(address + 1);
    }
}

void planar_store(uint16_t x, uint16_t n) {
    if (n == 0 || !row_is_drawn()) return;
    FLICPLAY_METER_PIXELS(n);
    const uint16_t segment = VideoState.page_segment;
    const uint16_t address = uint16_t(RowWriter.row_address + x / 4);
    pc::Machine& m = pc::machine();
    // The index write, then each pixel's map mask and byte; with nothing
    // else in between, the runs carry them out straight into the planes.
    pc::PixelRuns runs(m, segment);
    if (!runs.direct()) {
        pc::out8(m, sequencer_index, map_mask);
        return store_through_the_bus(m, segment, address, x, n);
    }
    FLICPLAY_CHECK(inside_display_window(segment, address));
    runs.store(address, x & 3, RowBuffer, n);
}

void planar_finish() { pc::out16(sequencer_index, uint16_t(map_mask | 0x0F << 8)); }

void no_locate(uint16_t) {}
void no_advance() {}
void no_store(uint16_t, uint16_t) {}
void no_finish() {}

constexpr RowRoutines Planar256Routines{planar_locate, planar_advance, planar_store, planar_finish};
constexpr RowRoutines NoRoutines{no_locate, no_advance, no_store, no_finish};

const RowRoutines* SelectedRoutines = &NoRoutines;

const RowRoutines& routines_of_current_mode() {
    const uint8_t mode = VideoState.mode;
    if (mode < mode_count && ModeTable[mode].display_class == DisplayClass::planar_256) {
        return Planar256Routines;
    }
    return NoRoutines;
}

}  // namespace

void select_row_writer() { SelectedRoutines = &routines_of_current_mode(); }
bool planar_rows_selected() { return SelectedRoutines == &Planar256Routines; }
void locate_row(uint16_t y) { SelectedRoutines->locate(y); }
void advance_row() { SelectedRoutines->advance(); }
void store_pixels(uint16_t x, uint16_t n) {
    // A run longer than the RowBuffer would be taken from beyond its end.
    FLICPLAY_CHECK(n <= row_buffer_size);
    SelectedRoutines->store(x, n);
}
void finish_row_output() { routines_of_current_mode().finish(); }

bool row_is_drawn() { return row_number_drawn(RowWriter.row_number, VideoState.screen_height); }

void reset_row_output() {
    std::memset(RowBuffer, 0, sizeof RowBuffer);
    RowWriter = RowWriterRecord{};
    SelectedRoutines = &NoRoutines;
}
