/*
 * Computes a frame's MD5 from its visible index bytes and, if wanted, its palette. frame_md5 clips
 * the area itself, so callers may pass one larger than the picture.
 */
#include "host/formats/frame_hash.h"

#include <algorithm>

#include "host/formats/md5.h"

namespace host {

namespace {
constexpr size_t palette_bytes = 256 * 4;
}

// Counts what frame_md5 feeds in, provided the area is already clipped: 320 x 200 with the palette
// is 64000 + 1024 = 65024.
size_t FrameArea::hashed_size() const { return size_t(width) * size_t(height) + (palette ? palette_bytes : 0); }

FrameArea clipped_area(FrameArea area, const pc::Picture& picture) {
    area.width = std::clamp(area.width, 0, picture.width);
    area.height = std::clamp(area.height, 0, picture.height);
    return area;
}

std::string frame_md5(const pc::Picture& picture, const FrameArea& wanted) {
    const FrameArea area = clipped_area(wanted, picture);
    Md5 md5;
    // Rows start picture.width apart even when the area is narrower.
    for (int y = 0; y < area.height; ++y) md5.update(picture.pixels.data() + size_t(y) * picture.width, area.width);
    if (area.palette) {
        uint8_t entries[palette_bytes];
        for (size_t i = 0; i < 256; ++i) {
            entries[4 * i] = picture.palette[i].b;
            entries[4 * i + 1] = picture.palette[i].g;
            entries[4 * i + 2] = picture.palette[i].r;
            entries[4 * i + 3] = 255;
        }
        md5.update(entries, sizeof entries);
    }
    return md5_hex(md5.finish());
}

}  // namespace host
