// What the chunk decoders share beyond the stream and the row output.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "flic/flic_stream.h"
#include "flic/short_moves.h"
#include "flic/stream_cursor.h"
#include "video/chunk_rows.h"
#include "video/row_output.h"

// A pixel taken from a fetch past the end of the data: the low byte of
// end_of_data.
constexpr uint8_t end_of_data_pixel = uint8_t(end_of_data);

// The file has no byte left for this pass: every further fetch gives the
// end-of-data value and consumes nothing, so work that only fetches (and
// draws nothing) can be cut short without changing what is shown.
inline bool stream_exhausted() { return FlicStream.data_ended && FlicStream.bytes_left == 0; }

// Pixels a row stages: the RowBuffer holds no more, so pixels beyond it
// are decoded and dropped.
inline uint16_t staged_width(uint16_t frame_width) { return std::min<uint16_t>(frame_width, row_buffer_size); }

// `count` fetches staged from RowBuffer byte `pos` on, as a loop of
// fetch_byte would stage them: what lies beyond the buffer is fetched and
// dropped.
inline void fetch_staged(uint32_t pos, uint32_t count) {
    const uint32_t kept = pos < row_buffer_size ? std::min<uint32_t>(count, row_buffer_size - pos) : 0;
    if (kept != 0) fetch_bytes(RowBuffer + pos, kept);
    for (uint32_t i = kept; i < count; ++i) fetch_byte();
}

// Writes `count` copies of `value` from RowBuffer byte `pos`, dropping what
// lies beyond the buffer.
inline void fill_staged(uint32_t pos, uint32_t count, uint8_t value) {
    if (pos >= row_buffer_size) return;
    fill_bytes(RowBuffer + pos, value, std::min<uint32_t>(count, row_buffer_size - pos));
}

// What a decoder holds while it runs: its cursor on the stream and the rows
// it draws. The fetches are fetch_byte's, fetch_word's and fetch_bytes's on
// the cursor, and before each load the rows are put back: the host hears of
// the DOS read and may look at the machine.
struct ChunkAccess {
    StreamCursor in;
    ChunkRows rows;

    ChunkAccess() = default;
    ~ChunkAccess() { in.put_back(); }
    ChunkAccess(const ChunkAccess&) = delete;
    ChunkAccess& operator=(const ChunkAccess&) = delete;

    uint16_t load() {
        rows.sync();
        return in.reload();
    }
    uint16_t fetch_byte() {
        if (in.held() == 0 && load() == 0) [[unlikely]]
            return end_of_data;
        return in.take_byte();
    }
    uint16_t fetch_word() {
        const uint16_t low = fetch_byte() & 0xFF;
        const uint16_t high = fetch_byte() & 0xFF;
        return uint16_t(low | (high << 8));
    }
    void fetch_bytes(uint8_t* out, uint32_t count) {
        while (count != 0) {
            const uint16_t held = in.held() != 0 ? in.held() : load();
            if (held == 0) {
                *out++ = uint8_t(end_of_data);
                --count;
                continue;
            }
            const uint16_t take = count < held ? uint16_t(count) : held;
            copy_bytes(out, in.take(take), take);
            out += take;
            count -= take;
        }
    }
};

// A packet's bytes as fetches make them: a load wherever the buffer runs
// dry, FFh past the end of the data, literal bytes staged in the RowBuffer.
struct FetchedBytes {
    ChunkAccess& chunk;
    uint16_t byte() { return chunk.fetch_byte(); }
    uint16_t word() { return chunk.fetch_word(); }
    const uint8_t* bytes(uint16_t n) {
        chunk.fetch_bytes(RowBuffer, n);
        return RowBuffer;
    }
};

// A packet's bytes when the buffer is known to hold the longest packet: the
// same values, taken where they lie, with no test.
struct HeldBytes {
    StreamCursor& in;
    uint16_t byte() { return in.take_byte(); }
    uint16_t word() {
        const uint16_t low = in.take_byte();
        return uint16_t(low | (in.take_byte() << 8));
    }
    const uint8_t* bytes(uint16_t n) { return in.take(n); }
};
