// The sizes of the picture in the window. Each picture pixel becomes an
// integer block of screen pixels; with the CRT's aspect the height is then
// stretched so that the picture fills a 4:3 screen, as on the monitor the
// modes were made for (320x200 pixels were taller than wide).
#pragma once

namespace host {

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The picture at `scale` pixels per pixel, stretched to 4:3 or not.
Size shown_size(Size picture, int scale, bool crt_aspect);

// The largest scale (at least 1) whose shown size fits `area`.
int largest_scale(Size picture, bool crt_aspect, Size area);

// Where the picture goes in an output of `output` pixels: the largest
// rectangle of the picture's shown shape, centred. `block` is the integer
// scale drawn first, before the stretch to the rectangle: the largest that
// does not exceed it, so that pixel edges stay sharp.
struct Placement {
    Rect target;
    int block = 1;
    bool operator==(const Placement&) const = default;
};
Placement place_picture(Size picture, bool crt_aspect, Size output);

}  // namespace host
