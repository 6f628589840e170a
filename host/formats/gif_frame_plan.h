// How one frame of an animated GIF stores a picture over the one before
// it, which stays on the screen (the frames are never disposed of): only
// the rectangle around the pixels whose colour changed, and inside it the
// pixels that kept their colour as a transparent index, which leaves them
// as they were. The colours are those of the first picture (the file's
// global colour table) unless a changed pixel needs one the palette has
// since changed; then the frame carries its picture's palette.
#pragma once
#include <array>
#include <cstdint>
#include "pc/picture.h"

namespace host {

struct GifFramePlan {
    int left = 0, top = 0, width = 0, height = 0;
    // The index that leaves a pixel as it was; -1 when every index is
    // needed for the changed pixels, which then store all of the
    // rectangle (the unchanged ones under their own index).
    int transparent = -1;
    bool own_colours = false;  // a local colour table: the picture's palette
};

// The frame that turns `before` into `after` (both of one size) on a GIF
// whose global colour table is `global`. A picture that changed nowhere
// stores one transparent pixel, since a frame needs an image. Both
// pictures must outlive it.
class GifFrameDiff {
public:
    GifFrameDiff(const pc::Picture& before, const pc::Picture& after, const std::array<pc::Rgb, 256>& global);

    const GifFramePlan& plan() const { return plan_; }
    // Row `y` of the picture (inside the plan's rectangle) as the frame
    // stores it: plan().width indices into `out`.
    void row(int y, uint8_t* out) const;

private:
    // Whether a pixel kept its colour: by index when the palette stayed,
    // by colour when it did not (a changed palette entry recolours every
    // pixel of that index, and an index may now show another's old colour).
    bool same(uint8_t before, uint8_t after) const { return before_key_[before] == after_key_[after]; }
    // The first pixel of [from, end) whose colour changed between rows a
    // and b, or end; the last of [begin, to], or begin - 1.
    int first_change(const uint8_t* a, const uint8_t* b, int from, int end) const;
    int last_change(const uint8_t* a, const uint8_t* b, int begin, int to) const;

    const pc::Picture& before_;
    const pc::Picture& after_;
    bool same_palette_;
    std::array<uint32_t, 256> before_key_{}, after_key_{};
    GifFramePlan plan_;
};

}  // namespace host
