// The player's forward-only reader over the animation file, through one
// fixed buffer. Every byte consumed lowers chunk_left.
#pragma once
#include <cstdint>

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
bool open_stream(const char* file_name);   // DOS 3Dh, read only
bool read_header();                        // 128 bytes into the buffer start; fails only on a DOS error
uint16_t refill_buffer();                  // one load; a DOS error counts as no data
void skip_bytes(uint32_t n);               // by loading, never by seeking
void rewind_stream();                      // back to the first frame, offset 128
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
