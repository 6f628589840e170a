// The player's forward-only reader over the animation file, through one
// fixed buffer. Every byte consumed lowers chunk_left.
#pragma once
#include <cstdint>

#include "flic/short_moves.h"
#include "pc/check.h"

constexpr uint16_t end_of_data = 0xFFFF;

struct FlicStreamRecord {
    uint16_t file;
    uint8_t* read_pos;
    uint16_t bytes_left;
    int32_t chunk_left;
    // The buffer the stream loads into: AnimationBuffer as playback began.
    uint8_t* buffer;
    uint16_t buffer_size;
    // Set once a load has found no data left; cleared by a rewind.
    bool data_ended;
};

extern FlicStreamRecord FlicStream;

// Start-up value: every field 0, no buffer.
void reset_flic_stream();

// Takes the buffer the stream loads into (AnimationBuffer as playback
// begins) and empties it.
void attach_stream_buffer(uint8_t* buffer, uint16_t size);
bool open_stream(const char* file_name);  // DOS 3Dh, read only
bool read_header();                       // 128 bytes into the buffer start; fails only on a DOS error
uint16_t refill_buffer();                 // one load; a DOS error counts as no data
void skip_bytes(uint32_t n);              // by loading, never by seeking
void rewind_stream();                     // back to the first frame, offset 128
void close_stream();

// What the last load brought lies inside the buffer: read_pos and
// read_pos + bytes_left never beyond its end.
inline bool stream_within_buffer() {
    return FlicStream.read_pos >= FlicStream.buffer &&
           FlicStream.read_pos + FlicStream.bytes_left <= FlicStream.buffer + FlicStream.buffer_size;
}

inline uint16_t fetch_byte() {
    if (FlicStream.bytes_left == 0 && refill_buffer() == 0) return end_of_data;
    FLICPLAY_CHECK(stream_within_buffer());
    uint8_t value = *FlicStream.read_pos++;
    --FlicStream.bytes_left;
    FlicStream.chunk_left = int32_t(uint32_t(FlicStream.chunk_left) - 1);  // wraps, never overflows
    return value;
}

inline uint16_t fetch_word() {
    uint16_t low = fetch_byte() & 0xFF;
    uint16_t high = fetch_byte() & 0xFF;
    return uint16_t(low | (high << 8));
}

// The bytes the next fetches take without a DOS read, loading the buffer
// first when it is empty, as a fetch would: 0 when that load found no data.
inline uint16_t bytes_buffered() { return FlicStream.bytes_left != 0 ? FlicStream.bytes_left : refill_buffer(); }

// Consumes the next `n` bytes, n <= bytes_buffered(), as `n` fetches would,
// copying them to `out` unless it is null.
inline void take_buffered(uint8_t* out, uint16_t n) {
    FLICPLAY_CHECK(n <= FlicStream.bytes_left && stream_within_buffer());
    if (out) copy_bytes(out, FlicStream.read_pos, n);
    FlicStream.read_pos += n;
    FlicStream.bytes_left = uint16_t(FlicStream.bytes_left - n);
    FlicStream.chunk_left = int32_t(uint32_t(FlicStream.chunk_left) - n);
}

// `count` fetch_byte calls in a row, the low byte of each result stored
// from `out` on: what the buffer holds is copied at once, and past the end
// of the data each fetch still tries one load and gives FFh.
inline void fetch_bytes(uint8_t* out, uint32_t count) {
    while (count != 0) {
        const uint16_t held = bytes_buffered();
        if (held == 0) {
            *out++ = uint8_t(end_of_data);
            --count;
            continue;
        }
        const uint16_t take = count < held ? uint16_t(count) : held;
        take_buffered(out, take);
        out += take;
        count -= take;
    }
}
