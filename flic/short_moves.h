// Fills and copies of the decoders' runs and packets, which are mostly a
// handful of bytes: for those a library call costs more than the move, so
// up to 16 bytes are two word accesses of the widest word that fits twice,
// one at each end, overlapping in the middle. Every access stays within the
// n bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// For 2 <= n <= 16: `ends(word)`, with `word` a zero of the widest of
// uint64_t, uint32_t and uint16_t whose size w has w <= n <= 2w; it moves
// the w bytes at 0 and the w bytes at n - w.
template <typename BothEnds>
inline void by_overlapping_words(size_t n, BothEnds ends) {
    if (n >= 8) {
        ends(uint64_t{});
    } else if (n >= 4) {
        ends(uint32_t{});
    } else {
        ends(uint16_t{});
    }
}

// `n` copies of `value` from `dst` on.
inline void fill_bytes(uint8_t* dst, uint8_t value, size_t n) {
    if (n > 16) {
        std::memset(dst, value, n);
    } else if (n >= 2) {
        by_overlapping_words(n, [&](auto word) {
            constexpr size_t w = sizeof word;
            const auto pattern = decltype(word)(0x0101010101010101ull * value);
            std::memcpy(dst, &pattern, w);
            std::memcpy(dst + n - w, &pattern, w);
        });
    } else if (n == 1) {
        *dst = value;
    }
}

// Copies `n` bytes between buffers that do not overlap.
inline void copy_bytes(uint8_t* dst, const uint8_t* src, size_t n) {
    if (n > 16) {
        std::memcpy(dst, src, n);
    } else if (n >= 2) {
        by_overlapping_words(n, [&](auto word) {
            constexpr size_t w = sizeof word;
            decltype(word) head, tail;
            std::memcpy(&head, src, w);
            std::memcpy(&tail, src + n - w, w);
            std::memcpy(dst, &head, w);
            std::memcpy(dst + n - w, &tail, w);
        });
    } else if (n == 1) {
        *dst = *src;
    }
}
