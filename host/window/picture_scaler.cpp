/*
 * Turns a palette picture into 32-bit colours at the target size, using tables that name one or
 * two picture pixels and a weight for each target column and row. A call to scale has fit rebuild
 * the tables and buffers if a size changed, converts the palette, then builds each wanted target
 * row at picture width, widens it and copies it out. Tables and row buffers are members that every
 * call reuses, so one object serves one call at a time.
 */
#include "host/window/picture_scaler.h"

#include <algorithm>
#include <cstring>

#include "host/window/streaming_copy.h"

namespace host {

namespace {

// c0 * (256 - w) / 256 + c1 * w / 256 for each byte: red and blue move
// together in one word, green in another.
inline uint32_t blend(uint32_t c0, uint32_t c1, uint32_t w) {
    // The weights sum to 256, so the blue product stays below bit 16 and cannot carry into red,
    // and red still fits the word; w must not exceed 256. Red 0 and 255 with w 64 give 255 * 64 >>
    // 8 = 63.
    uint32_t rb = ((c0 & 0xFF00FFu) * (256 - w) + (c1 & 0xFF00FFu) * w) >> 8 & 0xFF00FFu;
    uint32_t g = ((c0 & 0x00FF00u) * (256 - w) + (c1 & 0x00FF00u) * w) >> 8 & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

// Each colour `Block` times: a constant count, so the copies unroll.
template <int Block>
void repeat_each(const uint32_t* colours, int width, uint32_t* out) {
    for (int x = 0; x < width; ++x, out += Block) {
        for (int i = 0; i < Block; ++i) out[i] = colours[x];
    }
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::axis_taps(int source, int block, int target) {
    std::vector<Tap> taps(size_t(std::max(target, 0)));
    const int64_t blocks = int64_t(source) * block;
    if (source <= 0 || target <= 0) return taps;
    for (int i = 0; i < target; ++i) {
        Tap& t = taps[size_t(i)];
        // At an exact multiple nothing is mixed: with block 3, target pixels 0 to 2 take picture
        // pixel 0.
        if (blocks == target) {
            t.a = t.b = i / block;
            continue;
        }
        // The centre of target pixel i in the block image, in 1/(2*target)
        // steps: (i + 1/2) * blocks / target - 1/2.
        int64_t at = (2 * int64_t(i) + 1) * blocks - target;
        int64_t den = 2 * int64_t(target);
        // The centre lies at or before that of the first block pixel, so there is no left
        // neighbour to mix with.
        if (at <= 0) {
            t.a = t.b = 0;
            continue;
        }
        // Source 2, block 1, target 3 gives den 6. Pixel 1 has at 3, so it mixes pixels 0 and 1 at
        // weight 128; pixel 2 has at 7, and the clamp leaves it pixel 1 alone.
        int64_t whole = at / den;
        int64_t a = std::min(whole, blocks - 1), b = std::min(whole + 1, blocks - 1);
        t.a = int(a / block);
        t.b = int(b / block);
        // Two neighbours inside one block are the same picture pixel, so only targets that
        // straddle a block edge are mixed.
        t.weight = t.a == t.b ? 0 : uint32_t((at % den) * 256 / den);
        // A share rounded down to nothing must not make the target depend on b, which scale tests
        // against the changed rows.
        if (t.weight == 0) t.b = t.a;
    }
    return taps;
}

void PictureScaler::fit(const pc::Picture& picture, int block, Size target) {
    Size source{picture.width, picture.height};
    if (source == source_ && target == target_ && block == block_) return;
    source_ = source;
    target_ = target;
    block_ = block;
    columns_ = axis_taps(source.width, block, target.width);
    rows_ = axis_taps(source.height, block, target.height);
    // This concerns the width only; rows may still be mixed, as in a 4:3 stretch.
    whole_blocks_ = int64_t(source.width) * block == target.width;
    row_.assign(size_t(source.width), 0);
    wide_.assign(size_t(target.width), 0);
}

void PictureScaler::widen(const uint32_t* colours, uint32_t* out) const {
    if (whole_blocks_) {
        const int width = source_.width;
        switch (block_) {
        case 1: std::memcpy(out, colours, size_t(width) * 4); return;
        case 2: return repeat_each<2>(colours, width, out);
        case 3: return repeat_each<3>(colours, width, out);
        case 4: return repeat_each<4>(colours, width, out);
        case 5: return repeat_each<5>(colours, width, out);
        case 6: return repeat_each<6>(colours, width, out);
        default:
            for (int x = 0; x < width; ++x) out = std::fill_n(out, block_, colours[x]);
            return;
        }
    }
    for (const Tap& t : columns_) *out++ = t.weight ? blend(colours[t.a], colours[t.b], t.weight) : colours[t.a];
}

PictureScaler::Rows PictureScaler::scale(const pc::Picture& picture, int block, Size target, uint32_t* out, int pitch,
                                         int first_row, int end_row) {
    Rows done;
    // Past this check the tables are never empty and the row offsets below stay inside the pixels.
    if (picture.width <= 0 || picture.height <= 0 || target.width <= 0 || target.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        return done;
    }
    fit(picture, std::max(block, 1), target);
    // Converted on every call, because the palette can change while the sizes that fit compares
    // stay the same.
    for (size_t i = 0; i < 256; ++i) {
        const pc::Rgb& c = picture.palette[i];
        colours_[i] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    const size_t width = size_t(picture.width);
    uint32_t* row = row_.data();
    uint32_t* wide = wide_.data();
    // Rows that show one picture row alone, one after the other, are
    // copies of one widened row; a row between two picture rows mixes them
    // at the picture's width before it is widened.
    int wide_row = -1;  // the picture row `wide` holds alone, or -1
    for (int y = 0; y < target.height; ++y, out += pitch) {
        const Tap& t = rows_[size_t(y)];
        // Both a and b never decrease with y, so the rows drawn are contiguous and first and end
        // describe them fully. A row mixing 4 and 5 is drawn when either one is in the range.
        if (t.b < first_row || t.a >= end_row) continue;  // a <= b
        if (done.first == done.end) done.first = y;
        done.end = y + 1;
        if (t.weight != 0 || t.a != wide_row) {
            const uint8_t* a = picture.pixels.data() + size_t(t.a) * width;
            const uint8_t* b = picture.pixels.data() + size_t(t.b) * width;
            if (t.weight == 0) {
                for (size_t x = 0; x < width; ++x) row[x] = colours_[a[x]];
            } else {
                for (size_t x = 0; x < width; ++x) row[x] = blend(colours_[a[x]], colours_[b[x]], t.weight);
            }
            widen(row, wide);
            // A mixed row cannot be reused, so -1 forces the next row to be widened afresh.
            wide_row = t.weight == 0 ? t.a : -1;
        }
        streaming_copy(out, wide, size_t(target.width));
    }
    streaming_done();
    return done;
}

}  // namespace host
