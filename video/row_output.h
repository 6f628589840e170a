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

void select_row_writer();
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
