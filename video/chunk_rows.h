// The row output as a drawing decoder uses it through one chunk: opened when
// the decoder begins, so that the rows' position and the planar runs stay in
// the decoder's registers, and put back into the row writer's record and the
// machine by sync() (before anything else may look at them: every DOS read,
// and the decoder's end).
//
// Each call does what the row output's own call does: locate_row,
// advance_row, row_is_drawn, and store_pixels of pixels staged in the
// RowBuffer. Where the planar writer's runs cannot go straight to the planes
// (a trace being recorded, above all) or another writer is selected, every
// call is the row output's own, pixels copied into the RowBuffer first.
#pragma once
#include <cstdint>
#include <cstring>

#include "pc/check.h"
#include "pc/vga/pixel_run.h"
#include "video/row_output.h"
#include "video/video_state.h"

class ChunkRows {
public:
    ChunkRows()
        : runs_(pc::machine(), VideoState.page_segment),
          direct_(planar_rows_selected() && runs_.direct()),
          row_(RowWriter),
          bytes_per_row_(VideoState.bytes_per_row),
          screen_height_(VideoState.screen_height) {
        enter(RowWriter);
    }
    ~ChunkRows() { sync(); }
    ChunkRows(const ChunkRows&) = delete;
    ChunkRows& operator=(const ChunkRows&) = delete;

    void sync() {
        if (!direct_) return;
        RowWriter = row_;
        runs_.flush();
    }

    void locate(uint16_t y) {
        if (!direct_) return locate_row(y);
        enter(planar_row(y, bytes_per_row_));
    }
    void advance() {
        if (!direct_) return advance_row();
        enter(planar_next_row(row_, bytes_per_row_));
    }
    uint16_t row_number() const { return direct_ ? row_.row_number : RowWriter.row_number; }
    bool drawn() const { return direct_ ? row_drawn_ : row_is_drawn(); }

    // store_pixels(x, n) of the n pixels at `pixels` (the RowBuffer or
    // anywhere else that is readable for at least 16 bytes: the planar runs
    // read a short run as a block).
    void store(uint16_t x, const uint8_t* pixels, uint16_t n) {
        FLICPLAY_CHECK(n <= row_buffer_size);
        if (!direct_) {
            if (pixels != RowBuffer) std::memcpy(RowBuffer, pixels, n);
            return store_pixels(x, n);
        }
        if (n == 0 || !row_drawn_) return;
        FLICPLAY_METER_PIXELS(n);
        runs_.store_at(row_start_ + x, pixels, n);
    }

    // store_pixels(x, n) of n pixels alternating `even` and `odd`.
    void fill(uint16_t x, uint8_t even, uint8_t odd, uint16_t n) {
        fill_with(x, pc::PixelRuns::pattern_of(even, odd), n);
    }
    // The same, every pixel `value`: its pattern one multiplication.
    void fill(uint16_t x, uint8_t value, uint16_t n) { fill_with(x, pc::PixelRuns::pattern_of(value), n); }

private:
    // The row the runs now draw in: its record, whether it is on the
    // screen, and where its pixel 0 lies in the planes' bytes.
    void enter(RowWriterRecord row) {
        row_ = row;
        row_drawn_ = row_number_drawn(row.row_number, screen_height_);
        row_start_ = runs_.row_start(row.row_address);
    }

    // store_pixels(x, n) of n pixels taking the pattern's two low bytes in turn.
    void fill_with(uint16_t x, uint64_t pattern, uint16_t n) {
        FLICPLAY_CHECK(n <= row_buffer_size);
        if (!direct_) {
            for (uint16_t i = 0; i < n; ++i) RowBuffer[i] = uint8_t(pattern >> (8 * (i & 1)));
            return store_pixels(x, n);
        }
        if (n == 0 || !row_drawn_) return;
        FLICPLAY_METER_PIXELS(n);
        runs_.fill_at(row_start_ + x, pattern, n);
    }

    pc::PixelRuns runs_;
    const bool direct_;
    RowWriterRecord row_;
    bool row_drawn_ = false;
    uint32_t row_start_ = 0;
    const uint16_t bytes_per_row_;
    const int16_t screen_height_;
};
