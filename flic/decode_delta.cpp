// DELTA_FLI and DELTA_FLC: changes to the previous frame, drawn packet by
// packet over what display memory still holds.
#include "flic/decoder_support.h"
#include "flic/decoders.h"
#include "flic/playback_state.h"

namespace {

// Past the end of the data every fetch reads FFh, so each packet there is a
// skip of 255 and a repeat count of -1: one pixel FFh (DELTA_FLI) or one
// pair of them (DELTA_FLC). Those pixels are stored without the fetches,
// each of which would only be a DOS read that finds nothing (up to 200 rows
// of 255 packets in DELTA_FLI, a row of 32767 in DELTA_FLC).
void store_packets_past_end(uint16_t x, uint32_t packets, uint16_t pixels_per_packet) {
    std::memset(RowBuffer, end_of_data_pixel, pixels_per_packet);
    for (; packets != 0; --packets) {
        x = uint16_t(x + 0xFF);
        store_pixels(x, pixels_per_packet);
        x = uint16_t(x + pixels_per_packet);
    }
}

void decode_fli_row() {
    uint8_t packets = stream_exhausted() ? uint8_t(0xFF) : uint8_t(fetch_byte());
    uint16_t x = 0;
    for (; packets != 0; --packets) {
        if (stream_exhausted()) return store_packets_past_end(x, packets, 1);
        x = uint16_t(x + uint8_t(fetch_byte()));
        const int8_t count = int8_t(fetch_byte());
        uint16_t n;
        if (count < 0) {
            n = uint16_t(-count);
            fill_bytes(RowBuffer, uint8_t(fetch_byte()), n);
        } else {
            n = uint16_t(count);
            fetch_bytes(RowBuffer, n);
        }
        store_pixels(x, n);
        x = uint16_t(x + n);
    }
}

// The packets of one DELTA_FLC row; each pixel pair is a word, low byte left.
void decode_flc_packets(uint16_t packets) {
    uint16_t x = 0;
    for (; packets != 0; --packets) {
        if (stream_exhausted()) {
            // A row that is not drawn has nothing more to show.
            if (row_is_drawn()) store_packets_past_end(x, packets, 2);
            return;
        }
        x = uint16_t(x + uint8_t(fetch_byte()));
        const int8_t count = int8_t(fetch_byte());
        uint16_t n;
        if (count < 0) {
            n = uint16_t(-count);
            const uint16_t pair = fetch_word();
            for (uint16_t i = 0; i < n; ++i) {
                RowBuffer[2 * i] = uint8_t(pair);
                RowBuffer[2 * i + 1] = uint8_t(pair >> 8);
            }
        } else {
            n = uint16_t(count);
            // Each pair is a word, low byte first: the bytes as they stand.
            fetch_bytes(RowBuffer, 2u * n);
        }
        store_pixels(x, uint16_t(2 * n));
        x = uint16_t(x + 2 * n);
    }
}

}  // namespace

void decode_delta_fli() {
    locate_row(fetch_word());
    for (uint16_t lines = fetch_word(); lines != 0; --lines) {
        // Past the end of the data a row that is not drawn has nothing to
        // fetch and nothing to show; later rows may wrap back onto the
        // screen, so the walk goes on.
        if (!(stream_exhausted() && !row_is_drawn())) decode_fli_row();
        advance_row();
    }
}

void decode_delta_flc() {
    locate_row(0);
    uint16_t lines = fetch_word();
    while (lines != 0) {
        const uint16_t word = fetch_word();
        if ((word & 0xC000) == 0xC000) {
            // Past the end of the data every word reads FFFFh, a line skip
            // that ends no record: the chunk has nothing more to give.
            if (stream_exhausted()) return;
            locate_row(uint16_t(RowWriter.row_number - word));  // down by 65536 - word rows
            continue;
        }
        if (word & 0x8000) {
            RowBuffer[0] = uint8_t(word);
            store_pixels(PlaybackState.last_column, 1);
            continue;
        }
        decode_flc_packets(word);
        advance_row();
        --lines;
    }
}
