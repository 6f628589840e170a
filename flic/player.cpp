#include "flic/player.h"

#include "flic/flic_format.h"
#include "flic/flic_stream.h"
#include "flic/frame_time.h"
#include "flic/frame_walk.h"
#include "flic/playback_state.h"
#include "video/row_output.h"
#include "video/video_state.h"

namespace {

constexpr int16_t played = 0;
constexpr int16_t not_opened = 1;
constexpr int16_t not_a_flic = 2;

uint16_t header_word(int offset) {
    const uint8_t* h = FlicStream.buffer;
    return uint16_t(h[offset] | (h[offset + 1] << 8));
}

uint32_t header_long(int offset) { return uint32_t(header_word(offset)) | (uint32_t(header_word(offset + 2)) << 16); }

void take_header_fields(uint16_t magic, int16_t repeat_count) {
    const uint32_t speed = magic == fli_magic ? header_word(header_offset::speed) : header_long(header_offset::speed);
    PlaybackState.ticks_per_frame = ticks_for_speed(magic, speed);
    PlaybackState.frames_per_pass = header_word(header_offset::frames);
    PlaybackState.frames_left = PlaybackState.frames_per_pass;
    PlaybackState.frame_width = header_word(header_offset::width);
    PlaybackState.frame_height = header_word(header_offset::height);
    PlaybackState.passes_left = uint16_t(repeat_count);
}

// Passes until Esc, or until the count runs out.
void play_passes(int16_t repeat_count) {
    for (;;) {
        const PassOutcome pass = walk_pass();
        if (pass.escape) return;
        if (repeat_count == 0) {
            // A pass without a single frame end never looks at the keyboard;
            // playing until Esc would then never end, so such a pass looks
            // once itself.
            if (!pass.reached_frame_end && escape_taken()) return;
        } else if (--PlaybackState.passes_left == 0) {
            return;
        }
        PlaybackState.frames_left = PlaybackState.frames_per_pass;
        rewind_stream();
    }
}

}  // namespace

int16_t play_flic(const char* file_name, int16_t repeat_count) {
    if (VideoState.color_count != 256) return played;
    attach_stream_buffer(AnimationBuffer.data, AnimationBuffer.size);
    if (!open_stream(file_name)) return not_opened;
    if (!read_header()) {
        close_stream();
        return not_a_flic;
    }
    const uint16_t magic = header_word(header_offset::magic);
    if (magic != fli_magic && magic != flc_magic) {
        close_stream();
        return not_a_flic;
    }
    take_header_fields(magic, repeat_count);
    // The row output reads VideoState's row length, page segment and
    // screen height, which stay fixed for the whole playback.
    select_row_writer();
    PlaybackState.last_column = uint16_t(PlaybackState.frame_width - 1);

    play_passes(repeat_count);

    close_stream();
    finish_row_output();
    return played;
}
