// What the chunk decoders share beyond the stream and the row output.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "flic/flic_stream.h"
#include "flic/short_moves.h"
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
