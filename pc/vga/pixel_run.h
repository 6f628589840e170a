// The accesses of runs of pixels as a planar 256-colour program draws them,
// with nothing else in between: for each run the sequencer index written
// (02h, the map mask, at 3C4h), then for each pixel the map mask written at
// 3C5h (the pixel's plane bit, repeated in the high nibble) and the pixel's
// byte written at segment:offset.
//
// Through out8 and write8 each access re-reads the machine's state, since
// any byte stored into a plane might, for all the compiler knows, have
// changed it. Here the state the accesses depend on is checked once, when
// the runs are opened: no trace being recorded, every offset of the segment
// going straight to the planes through the map mask alone. The bytes then
// go straight to the planes, where a run's pixels are consecutive bytes (a
// short run blended into the aligned words it falls in, a long one copied
// or filled), and the registers the accesses leave behind (the index, the
// last mask, the access marks) are brought up to date by flush(): exactly
// as the same out8 and write8 calls leave them. A caller that lets
// anything else look at the machine between runs (a DOS read: the host
// hears of it) flushes first. When the check fails, direct() is false and
// the caller makes those calls itself.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include "pc/machine.h"

namespace pc {

class PixelRuns {
public:
    PixelRuns(Machine& m, uint16_t segment)
        : m_(m), bytes_(m.vga.planes.bytes.data()), window_start_(uint16_t((uint32_t(segment) << 4) - 0xA0000)) {
        const uint32_t window_start = (uint32_t(segment) << 4) - 0xA0000;
        direct_ =
            !m.trace && window_start < m.vga.planar_write_limit && m.vga.planar_write_limit - window_start > 0xFFFF;
    }
    ~PixelRuns() { flush(); }
    PixelRuns(const PixelRuns&) = delete;
    PixelRuns& operator=(const PixelRuns&) = delete;

    bool direct() const { return direct_; }

    // The n pixels src[0..n) of a run whose first pixel lies in `plane`
    // (0-3) at offset `address`: each further pixel is in the next plane,
    // and after plane 3 the offset moves on by one (16-bit, wrapping).
    // src must be readable for at least 16 bytes, whatever n is.
    void store(uint16_t address, unsigned plane, const uint8_t* src, uint16_t n) {
        store_at(row_start(address) + plane, src, n);
    }

    // A run of n pixels alternating `even` and `odd`, from `even` on.
    void fill(uint16_t address, unsigned plane, uint8_t even, uint8_t odd, uint16_t n) {
        fill_at(row_start(address) + plane, pattern_of(even, odd), n);
    }

    // Where plane 0's byte at offset `address` lies in the planes' bytes:
    // the pixel x columns on from there is `x` bytes on (modulo the size,
    // as the offset wraps), which a caller drawing a row adds itself.
    uint32_t row_start(uint16_t address) const { return VgaPlanes::index(0, uint16_t(window_start_ + address)); }

    // Eight pixels alternating `even` and `odd`, lowest byte first.
    static uint64_t pattern_of(uint8_t even, uint8_t odd) {
        return 0x0001000100010001ull * (uint16_t(even) | uint16_t(odd) << 8);
    }
    static uint64_t pattern_of(uint8_t value) { return 0x0101010101010101ull * value; }

    // store() and fill() from the first pixel's byte, row_start() plus its
    // column, on: the fill's pixels the pattern's bytes in turn.
    void store_at(uint32_t first, const uint8_t* src, uint16_t n) {
        if (n == 0) return;
        const uint32_t at = first % VgaPlanes::size;
        if (n <= 8 && at <= last_short_start) [[likely]] {
            put_8(at, load_8(src), n);
        } else if (n <= 16 && at <= last_short_start) {
            put_8(at, load_8(src), 8);
            put_8(at + 8, load_8(src + 8), n - 8u);
        } else if (at + n <= VgaPlanes::size) {
            std::memcpy(bytes_ + at, src, n);
        } else {
            for (unsigned i = 0; i < n; ++i) bytes_[(at + i) % VgaPlanes::size] = src[i];
        }
        ran(at, n);
    }
    void fill_at(uint32_t first, uint64_t pattern, uint16_t n) {
        if (n == 0) return;
        const uint32_t at = first % VgaPlanes::size;
        if (n <= 8 && at <= last_short_start) [[likely]] {
            put_8(at, pattern, n);
        } else if (n <= 16 && at <= last_short_start) {
            put_8(at, pattern, 8);
            put_8(at + 8, pattern, n - 8u);
        } else if (at + n <= VgaPlanes::size) {
            fill_long(bytes_ + at, pattern, n);
        } else {
            for (unsigned i = 0; i < n; ++i) bytes_[(at + i) % VgaPlanes::size] = uint8_t(pattern >> (8 * (i & 1)));
        }
        ran(at, n);
    }

    // The registers as the runs so far have left them.
    void flush() {
        if (last_byte_ == no_run) return;
        Vga& v = m_.vga;
        // out8(3C4h, 02h) of the last run, then its last map mask.
        v.seq_index = 0x02;
        m_.last_access = Access::other;
        ++m_.picture_generation;
        vga_write_map_mask(v, uint8_t(0x11 << (last_byte_ & 3)));
        last_byte_ = no_run;
    }

private:
    // The words below hold their bytes lowest address first.
    static_assert(std::endian::native == std::endian::little);

    // A short run touches the aligned 8-byte words from its first byte's
    // on, at most three: from here on they would pass the planes' end.
    static constexpr uint32_t last_short_start = VgaPlanes::size - 24;

    static uint64_t load_8(const uint8_t* src) {
        uint64_t value;
        std::memcpy(&value, src, 8);
        return value;
    }

    // The low n (1-8) bytes of `value` stored from byte `at` on, blended
    // into the two aligned words they fall in: no branch on the run's
    // length or place, which would be mispredicted at nearly every run,
    // and the words read back whole where the run before stored them (a
    // read that straddles stores still in flight waits for them to reach
    // the cache).
    void put_8(uint32_t at, uint64_t value, unsigned n) {
        static constexpr std::array<uint64_t, 9> low_bytes = [] {
            std::array<uint64_t, 9> masks{};
            for (unsigned k = 0; k < 8; ++k) masks[k] = (uint64_t(1) << (8 * k)) - 1;
            masks[8] = ~uint64_t(0);
            return masks;
        }();
        FLICPLAY_CHECK((at & ~7u) + 16 <= VgaPlanes::size);
        uint8_t* const word = bytes_ + (at & ~7u);
        const unsigned shift = 8 * (at & 7);
        const uint64_t mask = low_bytes[n];
        // The bytes past the first word's end: shifted down by 64 - shift,
        // in two steps so that a run starting a word leaves none.
        blend(word, value << shift, mask << shift);
        blend(word + 8, value >> (63 - shift) >> 1, mask >> (63 - shift) >> 1);
    }
    static void blend(uint8_t* word, uint64_t value, uint64_t mask) {
        uint64_t held;
        std::memcpy(&held, word, 8);
        held ^= (held ^ value) & mask;
        std::memcpy(word, &held, 8);
    }

    // n (> 8) bytes of the pattern (lowest byte first) from dst on: 8-byte
    // stores, the last one overlapping those before it.
    static void fill_long(uint8_t* dst, uint64_t pattern, unsigned n) {
        for (unsigned j = 0; j + 8 < n; j += 8) std::memcpy(dst + j, &pattern, 8);
        // The last word starts at an odd byte of the pattern when n is odd.
        const uint64_t last = (n & 1) ? (pattern >> 8 | pattern << 56) : pattern;
        std::memcpy(dst + n - 8, &last, 8);
    }

    // The last pixel's byte: its plane gives the map mask written last.
    void ran(uint32_t at, unsigned n) { last_byte_ = at + n - 1; }

    Machine& m_;
    uint8_t* const bytes_;
    const uint16_t window_start_;
    bool direct_ = false;
    static constexpr uint32_t no_run = ~0u;
    uint32_t last_byte_ = no_run;
};

}  // namespace pc
