// BLACK, BYTE_RUN and FLI_COPY: the whole frame area, row by row, each row
// staged in the RowBuffer and stored with one call.
#include "flic/decoder_support.h"
#include "flic/decoders.h"
#include "flic/playback_state.h"

namespace {

constexpr uint8_t end_of_data_pixel = 0xFF;

// Past the end of the data every fetch reads FFh, which decodes to a row of
// FFh pixels in both coded formats; rows below the screen then show
// nothing and the rows after them lie lower still.
bool finish_exhausted_row(uint16_t staged) {
    if (!row_is_drawn()) return false;
    std::memset(RowBuffer, end_of_data_pixel, staged);
    store_pixels(0, staged);
    advance_row();
    return true;
}

void decode_byte_run_row(uint16_t width) {
    fetch_byte();  // the row's packet count plays no part in decoding
    int32_t left = int16_t(width);
    uint32_t pos = 0;
    do {
        const uint16_t count_byte = fetch_byte();
        if (count_byte == end_of_data) {
            // Each packet from here on is a literal of one FFh byte.
            const uint32_t rest = left > 1 ? uint32_t(left) : 1;
            fill_staged(pos, rest, end_of_data_pixel);
            return;
        }
        const int8_t count = int8_t(count_byte);
        uint32_t n;
        if (count >= 0) {
            n = uint32_t(count);
            fill_staged(pos, n, uint8_t(fetch_byte()));
        } else {
            n = uint32_t(-count);
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t v = uint8_t(fetch_byte());
                if (pos + i < row_buffer_size) RowBuffer[pos + i] = v;
            }
        }
        pos += n;
        left -= int32_t(n);
    } while (left > 0);
}

void decode_fli_copy_row(uint16_t width) {
    for (uint32_t i = 0; i < width; ++i) {
        const uint16_t v = fetch_byte();
        if (v == end_of_data) {
            fill_staged(i, width - i, end_of_data_pixel);
            return;
        }
        if (i < row_buffer_size) RowBuffer[i] = uint8_t(v);
    }
}

}  // namespace

void decode_black() {
    const uint16_t staged = staged_width(PlaybackState.frame_width);
    std::memset(RowBuffer, 0, staged);
    locate_row(0);
    for (uint16_t row = 0; row < PlaybackState.frame_height; ++row) {
        store_pixels(0, staged);
        advance_row();
    }
}

void decode_byte_run() {
    const uint16_t width = PlaybackState.frame_width;
    const uint16_t staged = staged_width(width);
    locate_row(0);
    for (uint16_t row = 0; row < PlaybackState.frame_height; ++row) {
        if (stream_exhausted()) {
            if (!finish_exhausted_row(staged)) return;
            continue;
        }
        decode_byte_run_row(width);
        store_pixels(0, staged);
        advance_row();
    }
}

void decode_fli_copy() {
    const uint16_t width = PlaybackState.frame_width;
    const uint16_t staged = staged_width(width);
    locate_row(0);
    for (uint16_t row = 0; row < PlaybackState.frame_height; ++row) {
        if (stream_exhausted()) {
            if (!finish_exhausted_row(staged)) return;
            continue;
        }
        decode_fli_copy_row(width);
        store_pixels(0, staged);
        advance_row();
    }
}
