/*
 * Holds the shared mode state; after a reset AnimationBuffer stays null until common_completion
 * points it at InternalBuffer.
 */
#include "video/video_state.h"

#include <cstring>

VideoStateRecord VideoState;
AnimationBufferRecord AnimationBuffer;
uint8_t InternalBuffer[internal_buffer_size];

void reset_video_state() {
    VideoState = VideoStateRecord{};
    AnimationBuffer = AnimationBufferRecord{nullptr, 0};
    std::memset(InternalBuffer, 0, sizeof InternalBuffer);
}
