/*
 * Hashes the clipped area of a picture, optionally with its palette, into an MD5 string. frame_md5
 * does it from scratch; FrameHasher keeps the last indices, the palette bytes and the MD5 state
 * after the indices, so that it redoes only what changed.
 */
#include "host/formats/frame_hash.h"

#include <algorithm>
#include <cstring>

#include "host/formats/md5.h"

namespace host {

namespace {
constexpr size_t palette_bytes = 256 * 4;
}

// Expects a clipped area, as a negative side would wrap in size_t. 320 x 200 with the palette
// gives 64000 + 1024 = 65024.
size_t FrameArea::hashed_size() const { return size_t(width) * size_t(height) + (palette ? palette_bytes : 0); }

FrameArea clipped_area(FrameArea area, const pc::Picture& picture) {
    area.width = std::clamp(area.width, 0, picture.width);
    area.height = std::clamp(area.height, 0, picture.height);
    return area;
}

namespace {

void hashed_palette(const pc::Picture& picture, uint8_t* entries) {
    for (size_t i = 0; i < 256; ++i) {
        entries[4 * i] = picture.palette[i].b;
        entries[4 * i + 1] = picture.palette[i].g;
        entries[4 * i + 2] = picture.palette[i].r;
        entries[4 * i + 3] = 255;
    }
}

void hash_indices(Md5& md5, const pc::Picture& picture, const FrameArea& area) {
    // Full-width rows lie end to end in pixels, so one update covers them; a narrower area must
    // skip the rest of each row.
    if (area.width == picture.width) {
        md5.update(picture.pixels.data(), size_t(area.width) * size_t(area.height));
        return;
    }
    for (int y = 0; y < area.height; ++y) md5.update(picture.pixels.data() + size_t(y) * picture.width, area.width);
}

bool same_indices(const std::vector<uint8_t>& kept, const pc::Picture& picture, const FrameArea& area) {
    const size_t row = size_t(area.width);
    if (kept.size() != row * size_t(area.height)) return false;
    for (int y = 0; y < area.height; ++y)
        if (std::memcmp(kept.data() + size_t(y) * row, picture.pixels.data() + size_t(y) * picture.width, row) != 0)
            return false;
    return true;
}

}  // namespace

std::string frame_md5(const pc::Picture& picture, const FrameArea& wanted) {
    const FrameArea area = clipped_area(wanted, picture);
    Md5 md5;
    hash_indices(md5, picture, area);
    if (area.palette) {
        uint8_t entries[palette_bytes];
        hashed_palette(picture, entries);
        md5.update(entries, sizeof entries);
    }
    return md5_hex(md5.finish());
}

void FrameHasher::set_area(const FrameArea& area) {
    area_ = area;
    // md5() compares only width and height with the last area, so without this a changed palette
    // choice could return the old digest.
    have_last_ = false;
}

const std::string& FrameHasher::md5(const pc::Picture& picture, bool same_as_last) {
    const FrameArea area = clipped_area(area_, picture);
    const bool same_area = have_last_ && area.width == last_area_.width && area.height == last_area_.height;
    if (same_area && same_as_last) return digest_;
    uint8_t entries[palette_bytes];
    if (area.palette) hashed_palette(picture, entries);
    const bool same_palette = !area.palette || std::memcmp(entries, palette_bytes_.data(), palette_bytes) == 0;
    // The same indices with a new palette fall through with after_indices_ still valid; otherwise
    // the state and the kept indices are both rebuilt, and must stay in step.
    if (same_area && same_indices(indices_, picture, area)) {
        if (same_palette) return digest_;
    } else {
        after_indices_.emplace();
        hash_indices(*after_indices_, picture, area);
        indices_.resize(size_t(area.width) * size_t(area.height));
        for (int y = 0; y < area.height; ++y)
            std::memcpy(indices_.data() + size_t(y) * size_t(area.width),
                        picture.pixels.data() + size_t(y) * picture.width, size_t(area.width));
    }
    // A copy, so that the palette bytes and finish() leave the kept state at the end of the
    // indices for the next picture.
    Md5 whole = *after_indices_;
    if (area.palette) {
        whole.update(entries, palette_bytes);
        std::memcpy(palette_bytes_.data(), entries, palette_bytes);
    }
    digest_ = md5_hex(whole.finish());
    last_area_ = area;
    have_last_ = true;
    return digest_;
}

}  // namespace host
