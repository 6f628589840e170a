// The walk over frame-level chunks and their sub-chunks within one pass.
#include "flic/frame_walk.h"

#include "flic/decoder_support.h"
#include "flic/decoders.h"
#include "flic/flic_format.h"
#include "flic/flic_stream.h"
#include "flic/playback_state.h"

namespace {

using Decoder = void (*)();

// Types 0..16; a type above 16 has no decoder and needs no lookup.
constexpr Decoder DecoderTable[17] = {
    nullptr,           // 0
    nullptr,           // 1
    nullptr,           // 2
    nullptr,           // 3
    decode_color_256,  // 4  COLOR_256
    nullptr,           // 5
    nullptr,           // 6
    decode_delta_flc,  // 7  DELTA_FLC
    nullptr,           // 8
    nullptr,           // 9
    nullptr,           // 10
    decode_color_64,   // 11 COLOR_64
    decode_delta_fli,  // 12 DELTA_FLI
    decode_black,      // 13 BLACK
    nullptr,           // 14
    decode_byte_run,   // 15 BYTE_RUN
    decode_fli_copy,   // 16 FLI_COPY
};
constexpr uint16_t highest_decoded_type = 16;

// A rest below 0 comes from sizes that contradict each other (a decoder
// that read past its chunk, a chunk or frame smaller than its own header,
// sub-chunks larger than their frame). The stream cannot go back without a
// seek, so the walk goes on from where it stands.
void skip_rest(int32_t rest) {
    if (rest > 0) skip_bytes(uint32_t(rest));
}

int32_t minus(int32_t a, uint32_t b) { return int32_t(uint32_t(a) - b); }

// Reads one frame-level chunk and its body. False when the data has ended
// where its header should begin.
bool walk_frame_body() {
    const uint16_t low_byte = fetch_byte();
    if (low_byte == end_of_data) return false;
    const uint16_t high_byte = fetch_byte();
    if (high_byte == end_of_data) return false;
    const uint32_t size = uint32_t(low_byte | (high_byte << 8)) | (uint32_t(fetch_word()) << 16);
    const uint16_t type = fetch_word();

    if (type == prefix_type) {
        if (size > chunk_header_size) skip_bytes(size - chunk_header_size);
        PlaybackState.frame_left = 0;
        return true;
    }
    PlaybackState.frame_left = int32_t(size - frame_header_size);
    PlaybackState.chunks_left = fetch_word();
    skip_bytes(8);
    if (PlaybackState.chunks_left != 0) walk_sub_chunks();
    return true;
}

}  // namespace

void walk_sub_chunks() {
    do {
        if (stream_exhausted()) {
            // Past the end of the data every sub-chunk header reads as size
            // FFFFFFFFh and type FFFFh, which has no decoder: the frame's
            // remaining sub-chunks (up to 65535 of them) would draw nothing
            // and each issue six reads that find nothing. Only their sizes
            // matter, to the frame's rest: each lowers it by FFFFFFFFh,
            // that is raises it by 1.
            PlaybackState.frame_left =
                minus(PlaybackState.frame_left, uint32_t(PlaybackState.chunks_left) * 0xFFFFFFFFu);
            PlaybackState.chunks_left = 0;
            return;
        }
        const uint16_t size_low = fetch_word();
        const uint32_t size = uint32_t(size_low) | (uint32_t(fetch_word()) << 16);
        PlaybackState.frame_left = minus(PlaybackState.frame_left, size);
        FlicStream.chunk_left = int32_t(size - 4);
        const uint16_t type = fetch_word();
        if (type <= highest_decoded_type) {
            if (Decoder decode = DecoderTable[type]) decode();
        }
        skip_rest(FlicStream.chunk_left);
        --PlaybackState.chunks_left;
    } while (PlaybackState.chunks_left != 0);
}

PassOutcome walk_pass() {
    PassOutcome outcome;
    for (;;) {
        if (!walk_frame_body()) return outcome;
        outcome.reached_frame_end = true;
        if (escape_taken()) {
            outcome.escape = true;
            return outcome;
        }
        skip_rest(PlaybackState.frame_left);
        wait_ticks(PlaybackState.ticks_per_frame);
        if (--PlaybackState.frames_left == 0) return outcome;
    }
}
