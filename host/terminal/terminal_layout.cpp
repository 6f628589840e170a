/*
 * Finds the width first, derives the height from it and centres the result in whole cells.
 */
#include "host/terminal/terminal_layout.h"

#include <algorithm>
#include <cmath>

namespace host {

TerminalLayout fit_terminal(int picture_width, int picture_height, int columns, int rows, bool crt_aspect) {
    TerminalLayout layout;
    if (picture_width <= 0 || picture_height <= 0 || columns <= 0 || rows <= 0) return layout;
    double aspect = crt_aspect ? 4.0 / 3.0 : double(picture_width) / picture_height;
    int pixel_rows = rows * 2;
    // 80 x 24 at 4:3 has 48 pixel rows, so width is 64 and left 8. The 1e-9 keeps rounding error
    // from costing a column.
    int width = std::min(columns, int(std::floor(pixel_rows * aspect + 1e-9)));
    int height = std::min(pixel_rows, int(std::lround(width / aspect)));
    // Each cell holds two pixel rows, so 31 becomes 30.
    height &= ~1;
    if (width <= 0 || height <= 0) return layout;
    layout.width = width;
    layout.height = height;
    layout.left = (columns - width) / 2;
    layout.top = (rows - height / 2) / 2;
    return layout;
}

}  // namespace host
