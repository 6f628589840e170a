// What a frame hash covers: the frame's area of the picture (the FLIC's
// width x height from the top-left corner, clipped to the picture), its
// index bytes row by row, then, unless only the indices are wanted, the 256
// palette entries as blue, green, red, 255 - the bytes of a pal8 frame in
// other tools' frame listings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <array>
#include <optional>
#include <string>
#include <vector>
#include "host/formats/md5.h"
#include "pc/picture.h"

namespace host {

struct FrameArea {
    int width = 0;
    int height = 0;
    bool palette = true;

    // The bytes hashed per frame.
    size_t hashed_size() const;
};

// `area` clipped to `picture`.
FrameArea clipped_area(FrameArea area, const pc::Picture& picture);

// MD5 of the frame's bytes, in hexadecimal.
std::string frame_md5(const pc::Picture& picture, const FrameArea& area);

// The frame hashes of a run, one picture after another. Most frame ends of
// an animation show the picture of the one before (a frame that changes
// nothing, or only the palette): a picture equal to the previous one
// reuses its digest, one with the same indices and another palette hashes
// the palette only, on from the digest state after the indices.
class FrameHasher {
public:
    explicit FrameHasher(FrameArea area = {}) : area_(area) {}

    const FrameArea& area() const { return area_; }
    void set_area(const FrameArea& area);

    // frame_md5 of `picture`. `same_as_last`: the caller knows it is the
    // picture it gave last time, unchanged (not scanned out again).
    const std::string& md5(const pc::Picture& picture, bool same_as_last = false);

private:
    FrameArea area_;
    FrameArea last_area_;  // clipped to the last picture
    bool have_last_ = false;
    std::vector<uint8_t> indices_;                  // the last picture's area, row after row
    std::array<uint8_t, 256 * 4> palette_bytes_{};  // and its palette as hashed
    std::optional<Md5> after_indices_;
    std::string digest_;
};

}  // namespace host
