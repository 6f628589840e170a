// What the chunk decoders share beyond the stream and the row output.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "flic/flic_stream.h"
#include "video/row_output.h"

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

// `n` copies of `value` from `dst` on. Runs are mostly a handful of bytes,
// so short fills are two overlapping word stores instead of a library call;
// every store stays within the n bytes.
inline void fill_bytes(uint8_t* dst, uint8_t value, size_t n) {
    auto pair = [&](auto word) {
        constexpr size_t w = sizeof word;
        const auto pattern = decltype(word)(0x0101010101010101ull * value);
        std::memcpy(dst, &pattern, w);
        std::memcpy(dst + n - w, &pattern, w);
    };
    if (n > 16) {
        std::memset(dst, value, n);
    } else if (n >= 8) {
        pair(uint64_t{});
    } else if (n >= 4) {
        pair(uint32_t{});
    } else if (n >= 2) {
        pair(uint16_t{});
    } else if (n == 1) {
        *dst = value;
    }
}

// Writes `count` copies of `value` from RowBuffer byte `pos`, dropping what
// lies beyond the buffer.
inline void fill_staged(uint32_t pos, uint32_t count, uint8_t value) {
    if (pos >= row_buffer_size) return;
    fill_bytes(RowBuffer + pos, value, std::min<uint32_t>(count, row_buffer_size - pos));
}
