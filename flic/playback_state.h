// The working state of one playback.
#pragma once
#include <cstdint>

struct PlaybackStateRecord {
    uint16_t frame_width;
    uint16_t frame_height;
    uint16_t last_column;
    uint16_t frames_per_pass;
    uint16_t frames_left;
    uint16_t passes_left;
    uint16_t ticks_per_frame;
    uint16_t chunks_left;
    int32_t frame_left;
};

extern PlaybackStateRecord PlaybackState;

// Start-up value: every field 0.
void reset_playback_state();
