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

void planar_locate(uint16_t y) {
    RowWriter.row_number = y;
    RowWriter.row_address = uint16_t(uint32_t(y) * VideoState.bytes_per_row);
}

void planar_advance() {
    RowWriter.row_address = uint16_t(RowWriter.row_address + VideoState.bytes_per_row);
    RowWriter.row_number = uint16_t(RowWriter.row_number + 1);
}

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
    uint16_t address = uint16_t(RowWriter.row_address + x / 4);
    pc::Machine& m = pc::machine();
    pc::out8(m, sequencer_index, map_mask);
    // Each pixel is the map mask written at 3C5h, then its byte; with
    // nothing else in between, the run carries them out on values it holds.
    pc::PixelRun run(m, segment);
    if (!run.direct()) return store_through_the_bus(m, segment, address, x, n);
    const uint8_t* pixel = RowBuffer;
    const uint8_t* const end = RowBuffer + n;
    auto store_one = [&](uint8_t plane_mask) {
        FLICPLAY_CHECK(inside_display_window(segment, address));
        run.write_map_mask(plane_mask);
        run.write8(address, *pixel++);
    };
    // Four pixels share a byte address, planes 0 to 3 with the masks 11h,
    // 22h, 44h and 88h. The loop enters the group at the first pixel's plane
    // (as in Duff's device), so that every mask is a constant and the plane
    // it enables is known without a lookup.
    switch (x & 3) {
        for (;;) {
        case 0:
            if (end - pixel >= 4) {
                store_one(0x11);
                store_one(0x22);
                store_one(0x44);
                store_one(0x88);
                address = uint16_t(address + 1);
                continue;
            }
            if (pixel == end) break;
            store_one(0x11);
            [[fallthrough]];
        case 1:
            if (pixel == end) break;
            store_one(0x22);
            [[fallthrough]];
        case 2:
            if (pixel == end) break;
            store_one(0x44);
            [[fallthrough]];
        case 3:
            if (pixel == end) break;
            store_one(0x88);
            address = uint16_t(address + 1);
        }
    }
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
void locate_row(uint16_t y) { SelectedRoutines->locate(y); }
void advance_row() { SelectedRoutines->advance(); }
void store_pixels(uint16_t x, uint16_t n) {
    // A run longer than the RowBuffer would be taken from beyond its end.
    FLICPLAY_CHECK(n <= row_buffer_size);
    SelectedRoutines->store(x, n);
}
void finish_row_output() { routines_of_current_mode().finish(); }

bool row_is_drawn() {
    const int16_t row = int16_t(RowWriter.row_number);
    return row >= 0 && row < VideoState.screen_height;
}

void reset_row_output() {
    std::memset(RowBuffer, 0, sizeof RowBuffer);
    RowWriter = RowWriterRecord{};
    SelectedRoutines = &NoRoutines;
}
