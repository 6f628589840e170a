/*
 * Computes picture sizes in integers, with shown_size as the one aspect rule that both the scale
 * search and the placement build on.
 */
#include "host/window/sdl_geometry.h"

#include <algorithm>
#include <cstdint>

namespace host {

Size shown_size(Size picture, int scale, bool crt_aspect) {
    Size size{picture.width * scale, picture.height * scale};
    // Adding 2 rounds to the nearest: width 322 gives 968 / 4 = 242.
    if (crt_aspect) size.height = int((int64_t(size.width) * 3 + 2) / 4);
    return size;
}

int largest_scale(Size picture, bool crt_aspect, Size area) {
    int scale = 1;
    // An empty picture could fit at every scale, and the loop would not end.
    if (picture.width <= 0 || picture.height <= 0) return scale;
    while (true) {
        Size next = shown_size(picture, scale + 1, crt_aspect);
        if (next.width > area.width || next.height > area.height) return scale;
        ++scale;
    }
}

Placement place_picture(Size picture, bool crt_aspect, Size output) {
    Placement p;
    if (picture.width <= 0 || picture.height <= 0 || output.width <= 0 || output.height <= 0) return p;
    // The shape at scale 1 gives the aspect exactly, as a fraction.
    Size shape = shown_size(picture, 1, crt_aspect);
    int64_t width = output.width;
    int64_t height = (width * shape.height + shape.width / 2) / shape.width;
    // Full width is tried first. For 320x200 at 4:3 in 1920x1080 it needs height 1440, so height
    // 1080 decides, width becomes 1440 and block is min(4, 5) = 4.
    if (height > output.height) {
        height = output.height;
        width = (height * shape.width + shape.height / 2) / shape.height;
    }
    p.target = {int((output.width - width) / 2), int((output.height - height) / 2), int(width), int(height)};
    p.block = std::max(1, int(std::min(width / picture.width, height / picture.height)));
    return p;
}

}  // namespace host
