/*
 * Compares two pictures of one size by colour and works out the rectangle around the changed
 * pixels, a transparent index and whether a local palette is needed. The constructor does all of
 * this and leaves it in plan_; row() then reads both pictures again to produce a stored row. Rows
 * are scanned from both ends, by words of indices where the palette stayed and by colour keys
 * where it did not.
 */
#include "host/formats/gif_frame_plan.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>

namespace host {
namespace {

uint32_t colour_key(const pc::Rgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

uint64_t word_at(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The first x in [from, end) where the bytes of the rows differ, or end:
// eight at a time.
int first_different_byte(const uint8_t* a, const uint8_t* b, int from, int end) {
    int x = from;
    for (; end - x >= 8; x += 8) {
        if (const uint64_t d = word_at(a + x) ^ word_at(b + x)) {
            // In little-endian order the lowest address is in the low bits: a first difference at
            // byte 3 leaves 24 to 31 zero bits below it, and / 8 gives 3.
            if constexpr (std::endian::native == std::endian::little) return x + std::countr_zero(d) / 8;
            return x + std::countl_zero(d) / 8;
        }
    }
    for (; x < end && a[x] == b[x]; ++x) {}
    return x;
}

// The last x in [begin, to] where the bytes differ, or begin - 1.
int last_different_byte(const uint8_t* a, const uint8_t* b, int begin, int to) {
    int x = to;
    // The word covers x - 7 to x, so the loop stops once fewer than 8 bytes remain. With x = 15
    // and the last difference at 13, bytes 14 and 15 give 16 to 23 leading zeros, hence 15 - 2.
    for (; x - begin >= 7; x -= 8) {
        if (const uint64_t d = word_at(a + x - 7) ^ word_at(b + x - 7)) {
            if constexpr (std::endian::native == std::endian::little) return x - std::countl_zero(d) / 8;
            return x - std::countr_zero(d) / 8;
        }
    }
    for (; x >= begin && a[x] == b[x]; --x) {}
    return x;
}

}  // namespace

int GifFrameDiff::first_change(const uint8_t* a, const uint8_t* b, int from, int end) const {
    for (int x = from;; ++x) {
        // Pixels of one index keep their colour when the palette stayed;
        // only where the indices differ is the colour looked at.
        if (same_palette_) x = first_different_byte(a, b, x, end);
        if (x >= end) return end;
        // Different indices can share a colour; then the search goes on from the next pixel.
        if (!same(a[x], b[x])) return x;
    }
}

int GifFrameDiff::last_change(const uint8_t* a, const uint8_t* b, int begin, int to) const {
    for (int x = to;; --x) {
        if (same_palette_) x = last_different_byte(a, b, begin, x);
        if (x < begin) return begin - 1;
        if (!same(a[x], b[x])) return x;
    }
}

GifFrameDiff::GifFrameDiff(const pc::Picture& before, const pc::Picture& after, const std::array<pc::Rgb, 256>& global)
    : before_(before), after_(after), same_palette_(before.palette == after.palette) {
    for (size_t i = 0; i < 256; ++i) {
        before_key_[i] = colour_key(before.palette[i]);
        after_key_[i] = colour_key(after.palette[i]);
    }
    const int w = after.width, h = after.height;
    int left = w, right = -1, top = h, bottom = -1;
    std::bitset<256> used;  // by the changed pixels
    for (int y = 0; y < h; ++y) {
        const uint8_t* a = &before.pixels[size_t(y) * size_t(w)];
        const uint8_t* b = &after.pixels[size_t(y) * size_t(w)];
        if (same_palette_ && std::memcmp(a, b, size_t(w)) == 0) continue;
        const int x0 = first_change(a, b, 0, w);
        if (x0 == w) continue;
        const int x1 = last_change(a, b, x0, w - 1);
        for (int x = x0; x <= x1; ++x) {
            if (!same(a[x], b[x])) used.set(b[x]);
        }
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    // bottom is still -1 only if no row held a changed pixel.
    if (bottom < 0) {
        plan_.width = plan_.height = 1;
        plan_.transparent = 0;
        return;
    }
    plan_.left = left;
    plan_.top = top;
    plan_.width = right - left + 1;
    plan_.height = bottom - top + 1;
    // The transparent index must be one no changed pixel needs, or that pixel would keep its old
    // colour: with 0, 1 and 5 used, 2 is taken.
    if (!used.all()) {
        for (size_t i = 0; i < 256 && plan_.transparent < 0; ++i) {
            if (!used.test(i)) plan_.transparent = int(i);
        }
    } else {
        // Every index stands for a changed pixel: the kept ones are stored
        // under their own index, and their colours must come out right too.
        for (int y = top; y <= bottom; ++y) {
            const uint8_t* b = &after.pixels[size_t(y) * size_t(w)];
            for (int x = left; x <= right; ++x) used.set(b[x]);
        }
    }
    // A frame without its own table shows the global colours, so the comparison is with global and
    // not with the picture before; one differing entry in use is enough.
    for (size_t i = 0; i < 256 && !plan_.own_colours; ++i)
        plan_.own_colours = used.test(i) && after.palette[i] != global[i];
}

void GifFrameDiff::row(int y, uint8_t* out) const {
    const size_t start = size_t(y) * size_t(after_.width) + size_t(plan_.left);
    const uint8_t* b = &after_.pixels[start];
    if (plan_.transparent < 0) {
        std::memcpy(out, b, size_t(plan_.width));
        return;
    }
    const uint8_t* a = &before_.pixels[start];
    const auto transparent = uint8_t(plan_.transparent);
    if (same_palette_) {
        for (int x = 0; x < plan_.width; ++x) out[x] = a[x] == b[x] ? transparent : b[x];
    } else {
        for (int x = 0; x < plan_.width; ++x) out[x] = same(a[x], b[x]) ? transparent : b[x];
    }
}

}  // namespace host
