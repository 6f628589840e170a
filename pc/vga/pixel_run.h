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
// go straight to the planes (a short run as one block of four groups, a
// long one sixteen pixels or one plane at a time), and the registers the
// accesses leave behind (the index, the last mask, the
// access marks) are brought up to date by flush(): exactly as the same
// out8 and write8 calls leave them. A caller that lets anything else look
// at the machine between runs (a DOS read: the host hears of it) flushes
// first. When the check fails, direct() is false and the caller makes
// those calls itself.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include "pc/machine.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

class PixelRuns {
public:
    PixelRuns(Machine& m, uint16_t segment)
        : m_(m), planes_(m.vga.planes), window_start_(uint16_t((uint32_t(segment) << 4) - 0xA0000)) {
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
        if (n == 0) return;
        const uint16_t base = uint16_t(window_start_ + address);
#if defined(__SSE2__)
        if (plane + n <= 16 && base <= 0xFFF8) [[likely]] {
            blend_4_groups(base, transposed(shifted_by(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), plane)),
                           group_mask(plane, n));
            return ran(plane, n);
        }
#endif
        if (wraps(base, plane, n)) {
            for (unsigned i = 0; i < n; ++i) {
                const unsigned k = plane + i;
                planes_[k & 3][uint16_t(base + (k >> 2))] = src[i];
            }
        } else if (n >= bulk_store) {
            // The first group's pixels up to plane 3, then sixteen pixels
            // at a time, four into each plane, then what is left.
            unsigned i = 0;
            unsigned at = 0;
            if (plane != 0) {
                for (unsigned p = plane; p < 4; ++p) planes_[p][base] = src[i++];
                at = 1;
            }
            for (; n - i >= 16; i += 16, at += 4) store_16(uint16_t(base + at), src + i);
            in_groups(uint16_t(base + at), 0, n - i, [src = src + i](unsigned j) { return src[j]; });
        } else {
            in_groups(base, plane, n, [src](unsigned i) { return src[i]; });
        }
        ran(plane, n);
    }

    // A run of n pixels alternating `even` and `odd`, from `even` on: one
    // value per plane, so that a long one is four fills.
    void fill(uint16_t address, unsigned plane, uint8_t even, uint8_t odd, uint16_t n) {
        if (n == 0) return;
        const uint16_t base = uint16_t(window_start_ + address);
#if defined(__SSE2__)
        if (plane + n <= 16 && base <= 0xFFF8) [[likely]] {
            // Planes 0 and 2 take one value, 1 and 3 the other.
            const uint32_t at_even_planes = 0x01010101u * ((plane & 1) ? odd : even);
            const uint32_t at_odd_planes = 0x01010101u * ((plane & 1) ? even : odd);
            blend_4_groups(
                base, _mm_set_epi32(int(at_odd_planes), int(at_even_planes), int(at_odd_planes), int(at_even_planes)),
                group_mask(plane, n));
            return ran(plane, n);
        }
#endif
        if (wraps(base, plane, n)) {
            for (unsigned i = 0; i < n; ++i) {
                const unsigned k = plane + i;
                planes_[k & 3][uint16_t(base + (k >> 2))] = (i & 1) ? odd : even;
            }
        } else if (n >= bulk_fill) {
            for (unsigned p = 0; p < 4; ++p) {
                const unsigned k = p >= plane ? p : p + 4;  // the plane's first pixel, counted from plane 0
                const unsigned count = (plane + n - 1 - k) / 4 + 1;
                fill_bytes_of_plane(planes_[p].data() + base + (k >> 2), ((k - plane) & 1) ? odd : even, count);
            }
        } else {
            in_groups(base, plane, n, [even, odd](unsigned i) { return (i & 1) ? odd : even; });
        }
        ran(plane, n);
    }

    // The registers as the runs so far have left them.
    void flush() {
        if (last_position_ == no_run) return;
        Vga& v = m_.vga;
        // out8(3C4h, 02h) of the last run, then its last map mask.
        v.seq_index = 0x02;
        m_.last_access = Access::other;
        ++m_.picture_generation;
        vga_write_map_mask(v, uint8_t(0x11 << (last_position_ & 3)));
        last_position_ = no_run;
    }

private:
    // From these lengths on a run goes to the planes in blocks: every plane
    // has a pixel of it, and a fill gives each plane at least four.
    static constexpr uint16_t bulk_store = 16;
    static constexpr uint16_t bulk_fill = 16;

    // Sixteen pixels from plane 0 on: four to each plane, at offsets
    // at..at+3 (a 4x4 transposition of their bytes).
    void store_16(uint16_t at, const uint8_t* src) {
#if defined(__SSE2__)
        const __m128i planes = transposed(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
        const auto put = [&](unsigned p, __m128i word) {
            const auto value = uint32_t(_mm_cvtsi128_si32(word));
            std::memcpy(planes_[p].data() + at, &value, 4);
        };
        put(0, planes);
        put(1, _mm_srli_si128(planes, 4));
        put(2, _mm_srli_si128(planes, 8));
        put(3, _mm_srli_si128(planes, 12));
#else
        for (unsigned g = 0; g < 4; ++g)
            for (unsigned p = 0; p < 4; ++p) planes_[p][uint16_t(at + g)] = src[4 * g + p];
#endif
    }

    // `count` (>= 4) copies of `value` from `dst` on: word stores, the last
    // one overlapping those before it; long ones a library fill.
    static void fill_bytes_of_plane(uint8_t* dst, uint8_t value, unsigned count) {
        if (count > 64) {
            std::memset(dst, value, count);
            return;
        }
        if (count < 8) {
            const uint32_t word = 0x01010101u * value;
            std::memcpy(dst, &word, 4);
            std::memcpy(dst + count - 4, &word, 4);
            return;
        }
        const uint64_t word = 0x0101010101010101ull * value;
        for (unsigned j = 0; j + 8 < count; j += 8) std::memcpy(dst + j, &word, 8);
        std::memcpy(dst + count - 8, &word, 8);
    }

#if defined(__SSE2__)
    // A short run (its pixels within four groups of the planes, here
    // counted from plane 0 of the first) goes to the planes with no branch
    // on its length or its first plane, which would be mispredicted at
    // nearly every run: the 16 bytes of the four groups as a vector, byte
    // 4g + p being group g's pixel in plane p, transposed to one 4-byte
    // word per plane and blended into what the planes hold under the mask
    // of the run's pixels.

    // The vector's bytes moved up by `plane` (0-3) places, the top ones dropped.
    static __m128i shifted_by(__m128i v, unsigned plane) {
        const __m128i within = _mm_sll_epi64(v, _mm_cvtsi32_si128(int(8 * plane)));
        const __m128i across = _mm_srl_epi64(_mm_slli_si128(v, 8), _mm_cvtsi32_si128(int(64 - 8 * plane)));
        return _mm_or_si128(within, across);
    }

    // Byte 4g + p to byte 4p + g.
    static __m128i transposed(__m128i groups) {
        const __m128i half = _mm_unpacklo_epi8(groups, _mm_srli_si128(groups, 8));  // a0 a2 b0 b2 .. d1 d3
        return _mm_unpacklo_epi8(half, _mm_srli_si128(half, 8));                    // a0 a1 a2 a3 b0 ..
    }

    // The transposed mask of positions plane .. plane + n - 1.
    static __m128i group_mask(unsigned plane, unsigned n) {
        const auto below = [](unsigned end) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(positions_below[end].data()));
        };
        return _mm_andnot_si128(below(plane), below(plane + n));
    }
    // Entry e: the transposed mask of positions 0 .. e - 1.
    static constexpr std::array<std::array<uint8_t, 16>, 17> positions_below = [] {
        std::array<std::array<uint8_t, 16>, 17> masks{};
        for (unsigned e = 0; e <= 16; ++e)
            for (unsigned k = 0; k < e; ++k) masks[e][(k & 3) * 4 + (k >> 2)] = 0xFF;
        return masks;
    }();

    // Each plane's 4 bytes from `base` on: the new ones where the mask is
    // set. The planes are read and written as aligned 4-byte words, two
    // per plane, so that a run read back just after one next to it was
    // written finds the word whole where it was stored (a read that
    // straddles stores still in flight waits for them to reach the cache).
    void blend_4_groups(uint16_t base, __m128i by_plane, __m128i mask) {
        const __m128i shift = _mm_cvtsi32_si128(int(8 * (base & 3)));
        const unsigned aligned = base & ~3u;
        // Plane p's bytes and mask moved up to where `base` lies in its two words.
        const __m128i zero = _mm_setzero_si128();
        const __m128i values01 = _mm_sll_epi64(_mm_unpacklo_epi32(by_plane, zero), shift);
        const __m128i values23 = _mm_sll_epi64(_mm_unpackhi_epi32(by_plane, zero), shift);
        const __m128i where01 = _mm_sll_epi64(_mm_unpacklo_epi32(mask, zero), shift);
        const __m128i where23 = _mm_sll_epi64(_mm_unpackhi_epi32(mask, zero), shift);
        // Each word read and written on its own, as a 4-byte access.
        const auto blend = [&](unsigned p, __m128i values, __m128i where) {
            uint8_t* const at = planes_[p].data() + aligned;
            const __m128i held = _mm_unpacklo_epi32(_mm_loadu_si32(at), _mm_loadu_si32(at + 4));
            const __m128i blended = _mm_or_si128(_mm_andnot_si128(where, held), _mm_and_si128(where, values));
            _mm_storeu_si32(at, blended);
            _mm_storeu_si32(at + 4, _mm_srli_si128(blended, 4));
        };
        blend(0, values01, where01);
        blend(1, _mm_srli_si128(values01, 8), _mm_srli_si128(where01, 8));
        blend(2, values23, where23);
        blend(3, _mm_srli_si128(values23, 8), _mm_srli_si128(where23, 8));
    }
#endif

    // Whether the run's offsets pass FFFFh and wrap to the plane's start.
    static bool wraps(uint16_t base, unsigned plane, unsigned n) { return base + ((plane + n - 1) >> 2) > 0xFFFF; }

    // The run's pixels value(0), value(1), ... stored four at a time, one
    // to each plane at one offset, entering the first group at the first
    // pixel's plane (as in Duff's device): every plane is a constant. The
    // run must not wrap.
    template <class Value>
    void in_groups(uint16_t base, unsigned plane, unsigned n, Value value) {
        uint8_t* const p0 = planes_[0].data() + base;
        uint8_t* const p1 = planes_[1].data() + base;
        uint8_t* const p2 = planes_[2].data() + base;
        uint8_t* const p3 = planes_[3].data() + base;
        unsigned i = 0;
        unsigned at = 0;
        switch (plane) {
            for (;;) {
            case 0:
                if (n - i >= 4) {
                    p0[at] = value(i);
                    p1[at] = value(i + 1);
                    p2[at] = value(i + 2);
                    p3[at] = value(i + 3);
                    i += 4;
                    ++at;
                    continue;
                }
                if (i == n) return;
                p0[at] = value(i++);
                [[fallthrough]];
            case 1:
                if (i == n) return;
                p1[at] = value(i++);
                [[fallthrough]];
            case 2:
                if (i == n) return;
                p2[at] = value(i++);
                [[fallthrough]];
            default:
                if (i == n) return;
                p3[at] = value(i++);
                ++at;
            }
        }
    }

    // The last pixel's position counted from plane 0 of the run's first
    // group: its plane gives the map mask written last.
    void ran(unsigned plane, unsigned n) { last_position_ = plane + n - 1; }

    Machine& m_;
    std::array<std::array<uint8_t, 65536>, 4>& planes_;
    const uint16_t window_start_;
    bool direct_ = false;
    static constexpr unsigned no_run = ~0u;
    unsigned last_position_ = no_run;
};

}  // namespace pc
