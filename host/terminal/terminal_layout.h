// Where the picture goes on a character terminal drawn with half blocks:
// every cell shows two pixels, one above the other, so a cell of the usual
// 1:2 shape holds two square pixels.
#pragma once

namespace host {

struct TerminalLayout {
    int left = 0, top = 0;  // first cell, 0-based
    int width = 0;          // columns, one pixel each
    int height = 0;         // pixel rows, even: two per cell row
    bool operator==(const TerminalLayout&) const = default;
};

// The largest area of a `columns` x `rows` terminal that shows a
// `picture_width` x `picture_height` picture with the shape a CRT gives it
// (4:3), or with square pixels when `crt_aspect` is false; centred.
TerminalLayout fit_terminal(int picture_width, int picture_height, int columns, int rows, bool crt_aspect);

}  // namespace host
