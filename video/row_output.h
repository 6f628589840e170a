// The row-by-row path from the decoders to display memory.
#pragma once
#include <cstdint>

constexpr uint16_t row_buffer_size = 2048;

struct RowWriterRecord {
    uint16_t row_number;
    uint16_t row_address;
};

extern uint8_t RowBuffer[row_buffer_size];
extern RowWriterRecord RowWriter;

// The planar writer's row arithmetic, 16-bit as the program keeps it: the
// record located at row y, and moved down one row.
inline RowWriterRecord planar_row(uint16_t y, uint16_t bytes_per_row) {
    return {y, uint16_t(uint32_t(y) * bytes_per_row)};
}
inline RowWriterRecord planar_next_row(RowWriterRecord row, uint16_t bytes_per_row) {
    return {uint16_t(row.row_number + 1), uint16_t(row.row_address + bytes_per_row)};
}
// Whether a row number is drawn on a screen of `screen_height` rows.
inline bool row_number_drawn(uint16_t row_number, int16_t screen_height) {
    const auto row = int16_t(row_number);
    return row >= 0 && row < screen_height;
}

void select_row_writer();
// Whether the writer selected is the planar 256-colour one (mode 20).
bool planar_rows_selected();
void locate_row(uint16_t y);
void advance_row();
void store_pixels(uint16_t x, uint16_t n);
void finish_row_output();

// Whether store_pixels would draw on the current row: rows from 0 up to
// the bottom of the screen. Row numbers of 32768 and more (reachable only
// through wrapped row arithmetic) are not drawn either.
bool row_is_drawn();

// Start-up values: buffer zeroed, row state 0, no routines selected.
void reset_row_output();
