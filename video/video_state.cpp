#include "video/video_state.h"

#include <cstring>

VideoState video_state;
AnimationBufferRef AnimationBuffer;
uint8_t internal_buffer[internal_buffer_size];

void reset_video_state() {
    video_state = VideoState{};
    AnimationBuffer = AnimationBufferRef{nullptr, 0};
    std::memset(internal_buffer, 0, sizeof internal_buffer);
}
