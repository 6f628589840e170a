// DELTA_FLI and DELTA_FLC: changes to the previous frame, drawn packet by
// packet over what display memory still holds.
#include "flic/decoder_support.h"
#include "flic/decoders.h"
#include "flic/playback_state.h"

namespace {

// The longest packet of each kind: skip and count bytes, then 127 literal
// bytes (DELTA_FLI) or 127 literal pairs (DELTA_FLC). While the buffer holds
// that much, a packet is taken with no test of the buffer's end.
constexpr uint16_t longest_fli_packet = 2 + 127;
constexpr uint16_t longest_flc_packet = 2 + 2 * 127;

// Past the end of the data every fetch reads FFh, so each packet there is a
// skip of 255 and a repeat count of -1: one pixel FFh (DELTA_FLI) or one
// pair of them (DELTA_FLC). Those pixels are stored without the fetches,
// each of which would only be a DOS read that finds nothing (up to 200 rows
// of 255 packets in DELTA_FLI, a row of 32767 in DELTA_FLC).
void store_packets_past_end(ChunkRows& rows, uint16_t x, uint32_t packets, uint16_t pixels_per_packet) {
    for (; packets != 0; --packets) {
        x = uint16_t(x + 0xFF);
        rows.fill(x, end_of_data_pixel, pixels_per_packet);
        x = uint16_t(x + pixels_per_packet);
    }
}

// One DELTA_FLI packet at column x: skip byte, count byte, then the pixel
// to repeat -count times or count literal pixels. Returns the column after it.
template <class Bytes>
uint16_t draw_fli_packet(ChunkRows& rows, Bytes packet, uint16_t x) {
    x = uint16_t(x + uint8_t(packet.byte()));
    const int8_t count = int8_t(packet.byte());
    if (count < 0) {
        const auto n = uint16_t(-count);
        const auto value = uint8_t(packet.byte());
        rows.fill(x, value, n);
        return uint16_t(x + n);
    }
    const auto n = uint16_t(count);
    rows.store(x, packet.bytes(n), n);
    return uint16_t(x + n);
}

void decode_fli_row(ChunkAccess& chunk) {
    uint8_t packets = chunk.in.exhausted() ? uint8_t(0xFF) : uint8_t(chunk.fetch_byte());
    uint16_t x = 0;
    for (; packets != 0; --packets) {
        if (chunk.in.held() >= longest_fli_packet) [[likely]] {
            x = draw_fli_packet(chunk.rows, HeldBytes{chunk.in}, x);
            continue;
        }
        if (chunk.in.exhausted()) return store_packets_past_end(chunk.rows, x, packets, 1);
        x = draw_fli_packet(chunk.rows, FetchedBytes{chunk}, x);
    }
}

// One DELTA_FLC packet: as in DELTA_FLI, but each pixel is a pair, a word
// with its low byte on the left.
template <class Bytes>
uint16_t draw_flc_packet(ChunkRows& rows, Bytes packet, uint16_t x) {
    x = uint16_t(x + uint8_t(packet.byte()));
    const int8_t count = int8_t(packet.byte());
    if (count < 0) {
        const auto n = uint16_t(-count);
        const uint16_t pair = packet.word();
        rows.fill(x, uint8_t(pair), uint8_t(pair >> 8), uint16_t(2 * n));
        return uint16_t(x + 2 * n);
    }
    const auto n = uint16_t(count);
    // Each pair is a word, low byte first: the bytes as they stand.
    rows.store(x, packet.bytes(uint16_t(2 * n)), uint16_t(2 * n));
    return uint16_t(x + 2 * n);
}

// The packets of one DELTA_FLC row.
void decode_flc_packets(ChunkAccess& chunk, uint16_t packets) {
    uint16_t x = 0;
    for (; packets != 0; --packets) {
        if (chunk.in.held() >= longest_flc_packet) [[likely]] {
            x = draw_flc_packet(chunk.rows, HeldBytes{chunk.in}, x);
            continue;
        }
        if (chunk.in.exhausted()) {
            // A row that is not drawn has nothing more to show.
            if (chunk.rows.drawn()) store_packets_past_end(chunk.rows, x, packets, 2);
            return;
        }
        x = draw_flc_packet(chunk.rows, FetchedBytes{chunk}, x);
    }
}

}  // namespace

// Flattened, so that the cursor and the rows never leave the decoder's
// registers: no call is left that could see them (a load is a call with
// nothing handed over).
[[gnu::flatten]] void decode_delta_fli() {
    ChunkAccess chunk;
    chunk.rows.locate(chunk.fetch_word());
    for (uint16_t lines = chunk.fetch_word(); lines != 0; --lines) {
        // Past the end of the data a row that is not drawn has nothing to
        // fetch and nothing to show; later rows may wrap back onto the
        // screen, so the walk goes on.
        if (!(chunk.in.exhausted() && !chunk.rows.drawn())) decode_fli_row(chunk);
        chunk.rows.advance();
    }
}

[[gnu::flatten]] void decode_delta_flc() {
    ChunkAccess chunk;
    chunk.rows.locate(0);
    uint16_t lines = chunk.fetch_word();
    while (lines != 0) {
        const uint16_t word = chunk.fetch_word();
        if ((word & 0xC000) == 0xC000) {
            // Past the end of the data every word reads FFFFh, a line skip
            // that ends no record: the chunk has nothing more to give.
            if (chunk.in.exhausted()) return;
            chunk.rows.locate(uint16_t(chunk.rows.row_number() - word));  // down by 65536 - word rows
            continue;
        }
        if (word & 0x8000) {
            chunk.rows.fill(PlaybackState.last_column, uint8_t(word), 1);
            continue;
        }
        decode_flc_packets(chunk, word);
        chunk.rows.advance();
        --lines;
    }
}
