// BLACK, BYTE_RUN and FLI_COPY: the whole frame area, row by row, each row
// staged in the RowBuffer and stored with one call.
#include "flic/decoder_support.h"
#include "flic/decoders.h"
#include "flic/playback_state.h"

namespace {

// Past the end of the data every fetch reads FFh: a FLI_COPY row is all
// FFh, and a BYTE_RUN row is literal runs of one FFh byte until the row is
// covered (a single one when the width, taken as signed, is not positive).
// Rows below the screen then show nothing and the rows after them lie lower
// still, so the decoder may stop at the first of them.
bool finish_exhausted_row(uint32_t produced, uint16_t staged) {
    if (!row_is_drawn()) return false;
    fill_staged(0, produced, end_of_data_pixel);
    store_pixels(0, staged);
    advance_row();
    return true;
}

uint32_t byte_run_pixels_past_end(uint16_t width) {
    const int16_t left = int16_t(width);
    return left > 0 ? uint32_t(left) : 1;
}

void decode_byte_run_row(uint16_t width) {
    fetch_byte();  // the row's packet count plays no part in decoding
    int32_t left = int16_t(width);
    uint32_t pos = 0;
    do {
        const uint16_t count_byte = fetch_byte();
        if (count_byte == end_of_data) {
            // Each packet from here on is a literal of one FFh byte.
            fill_staged(pos, left > 0 ? uint32_t(left) : 1, end_of_data_pixel);
            return;
        }
        const int8_t count = int8_t(count_byte);
        uint32_t n;
        if (count >= 0) {
            n = uint32_t(count);
            fill_staged(pos, n, uint8_t(fetch_byte()));
        } else {
            n = uint32_t(-count);
            fetch_staged(pos, n);
        }
        pos += n;
        left -= int32_t(n);
    } while (left > 0);
}

// The row's bytes as fetch_byte would give them, taken a buffer load at a
// time; the first fetch that finds no data ends the row.
void decode_fli_copy_row(uint16_t width) {
    for (uint32_t i = 0; i < width;) {
        const uint16_t held = bytes_buffered();
        if (held == 0) {
            fill_staged(i, width - i, end_of_data_pixel);
            return;
        }
        const auto take = uint16_t(std::min<uint32_t>(width - i, held));
        const auto kept = uint16_t(i < row_buffer_size ? std::min<uint32_t>(take, row_buffer_size - i) : 0);
        take_buffered(kept != 0 ? RowBuffer + i : nullptr, kept);
        take_buffered(nullptr, uint16_t(take - kept));
        i += take;
    }
}

}  // namespace

void decode_black() {
    const uint16_t staged = staged_width(PlaybackState.frame_width);
    std::memset(RowBuffer, 0, staged);
    locate_row(0);
    for (uint16_t row = 0; row < PlaybackState.frame_height; ++row) {
        // BLACK fetches nothing, and the rows from the first one below the
        // screen on are not drawn: up to 65535 rows of nothing to do.
        if (!row_is_drawn()) return;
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
            if (!finish_exhausted_row(byte_run_pixels_past_end(width), staged)) return;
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
            if (!finish_exhausted_row(width, staged)) return;
            continue;
        }
        // Rows of no pixels fetch nothing: below the screen they have
        // nothing left to do, as in BLACK.
        if (width == 0 && !row_is_drawn()) return;
        decode_fli_copy_row(width);
        store_pixels(0, staged);
        advance_row();
    }
}
