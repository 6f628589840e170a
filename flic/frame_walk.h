// The pieces of one pass of the player: the frame walk and the frame end.
#pragma once
#include <cstdint>

// Walks frames from where the stream stands until frames_left reaches 0,
// the data ends where a frame header should begin, or Esc is taken at a
// frame end.
struct PassOutcome {
    bool escape = false;             // Esc ended playback
    bool reached_frame_end = false;  // at least one frame end was walked
};
PassOutcome walk_pass();

// One frame's sub-chunks, from the first sub-chunk header on.
void walk_sub_chunks();

// INT 16h 01h, and 00h when a key waits: true when the key taken is Esc.
bool escape_taken();

// Busy-waits on the BIOS tick count until `ticks` have passed (16-bit,
// unsigned difference); none when 0.
void wait_ticks(uint16_t ticks);
