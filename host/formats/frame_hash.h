// What a frame hash covers: the frame's area of the picture (the FLIC's
// width x height from the top-left corner, clipped to the picture), its
// index bytes row by row, then, unless only the indices are wanted, the 256
// palette entries as blue, green, red, 255 - the bytes of a pal8 frame in
// other tools' frame listings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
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

}  // namespace host
