#include "host/formats/frame_hash_stream.h"

#include <algorithm>
#include <numeric>

#include "host/info/flic_header_fields.h"

namespace host {

namespace {

// Mode 20, the playback mode, shows 320 x 200.
constexpr int picture_width = 320;
constexpr int picture_height = 200;

}  // namespace

Framemd5Stream frame_hash_stream(const std::vector<uint8_t>& start, FrameArea& area) {
    Framemd5Stream stream;
    stream.time_base_num = 0;
    area.width = picture_width;
    area.height = picture_height;
    const FlicHeaderFields h = read_header_fields(start);
    if (h.is_flic()) {
        area.width = std::min<int>(h.width, picture_width);
        area.height = std::min<int>(h.height, picture_height);
        // The time a frame stands for as the header states it, in the
        // header's own units, as other tools give it.
        const uint32_t den = h.is_fli() ? 70 : 1000;
        const uint32_t g = std::gcd(h.speed, den);
        stream.time_base_num = h.speed / g;
        stream.time_base_den = den / g;
    }
    stream.width = area.width;
    stream.height = area.height;
    return stream;
}

std::string frame_hash_line(uint64_t index, const pc::Picture& picture, FrameHasher& hasher, bool same_as_last) {
    const FrameArea clipped = clipped_area(hasher.area(), picture);
    return framemd5_line(index, clipped.hashed_size(), hasher.md5(picture, same_as_last));
}

}  // namespace host
