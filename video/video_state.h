// The current-mode state. set_video_mode is its only writer.
#pragma once
#include <cstdint>

struct VideoStateRecord {
    uint8_t mode;
    uint8_t bios_page;
    uint8_t retrace_wait;
    uint16_t color_count;
    uint16_t bytes_per_row;
    uint16_t page_segment;
    uint16_t page_size;
    int16_t screen_height;
};

// The player's input buffer, as the mode set leaves it.
struct AnimationBufferRecord {
    uint8_t* data;
    uint16_t size;
};

constexpr uint16_t internal_buffer_size = 4096;

extern VideoStateRecord VideoState;
extern AnimationBufferRecord AnimationBuffer;
extern uint8_t InternalBuffer[internal_buffer_size];

// Start-up values: every field 0, the buffer zero-filled and not yet pointed at.
void reset_video_state();
