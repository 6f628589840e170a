// The PC's picture at the size it is shown: each pixel an integer block of
// `block` screen pixels, then that image stretched linearly to the target
// size (so edges stay sharp while the 4:3 stretch stays even). Both steps
// are done at once, by axis tables made when the sizes change: a target
// pixel takes one or two picture pixels and a weight, and rows that take a
// single picture row are copies of its scaled row.
#pragma once
#include <cstdint>
#include <vector>
#include "host/window/sdl_geometry.h"
#include "pc/picture.h"

namespace host {

class PictureScaler {
public:
    // Target rows [first, end).
    struct Rows {
        int first = 0, end = 0;
        bool operator==(const Rows&) const = default;
    };

    // Writes the target rows that show picture rows [first_row, end_row)
    // as words 0xFFRRGGBB, `target.width` a row, rows `pitch` words apart
    // from `out` on (which is target row 0), and returns them.
    Rows scale(const pc::Picture& picture, int block, Size target, uint32_t* out, int pitch, int first_row = 0,
               int end_row = 1 << 30);

    // One target column or row: picture pixels `a` and `b`, `b` weighing
    // `weight` / 256.
    struct Tap {
        int a = 0, b = 0;
        uint32_t weight = 0;
        bool operator==(const Tap&) const = default;
    };
    // The taps of an axis of `source` pixels shown as `target` pixels.
    static std::vector<Tap> axis_taps(int source, int block, int target);

private:
    void fit(const pc::Picture& picture, int block, Size target);
    // A row of colours at the picture's width, stretched to the target's.
    void widen(const uint32_t* colours, uint32_t* out) const;

    Size source_, target_;
    int block_ = 0;
    std::vector<Tap> columns_, rows_;
    bool whole_blocks_ = false;  // each column a copy of one picture column, `block_` each
    uint32_t colours_[256] = {};
    std::vector<uint32_t> row_;   // a picture row (or two mixed) as colours
    std::vector<uint32_t> wide_;  // that row at the target width
};

}  // namespace host
