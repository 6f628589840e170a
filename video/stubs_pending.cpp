// Placeholders until the mode operations and row output land; each owner
// deletes its part of this file when the real one arrives.
#include "video/get_video_mode.h"
#include "video/reset_screen.h"
#include "video/row_output.h"
#include "video/set_video_mode.h"

ModeNumber get_video_mode() { return 3; }
int16_t reset_screen() { return 0; }
int16_t erase_page() { return 0; }

uint8_t RowBuffer[row_buffer_size];
RowWriterState RowWriter;
void select_row_writer() {}
void locate_row(uint16_t) {}
void advance_row() {}
void store_pixels(uint16_t, uint16_t) {}
void finish_row_output() {}
void reset_row_output() {}

int16_t set_video_mode(ModeNumber) { return 0; }
