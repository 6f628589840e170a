// The picture on a terminal, drawn with the upper half block (foreground
// the upper pixel, background the lower one), in the colours the terminal
// has. Each half cell shows the mean colour of the picture's pixels it
// covers, so that a line thinner than a cell stays a (fainter) line. It
// keeps what it drew, so that a draw writes only the cells that changed:
// an unchanged picture costs nothing. A status row below the picture may
// carry a line of text (the overlay, a notice).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "host/terminal/terminal_colours.h"
#include "host/terminal/terminal_layout.h"
#include "pc/picture.h"

namespace host {

class TerminalCanvas {
public:
    // The terminal is now `columns` x `rows`; the next draw clears it and
    // draws every cell. With `status_row` the last row is kept for text.
    void resize(int columns, int rows, bool crt_aspect, bool status_row = false);
    // The colours the terminal shows; the next draw draws every cell.
    void set_depth(ColourDepth depth);

    // The bytes that bring the terminal from what the last draw left on it
    // to `picture`, and `status` on the status row (when there is one).
    std::string draw(const pc::Picture& picture, std::string_view status = {});

    const TerminalLayout& layout() const { return layout_; }

private:
    struct Cell {
        TerminalColour top = 0, bottom = 0;
        bool operator==(const Cell&) const = default;
    };

    void lay_out(int picture_width, int picture_height);
    TerminalColour mean_colour(const pc::Picture& picture, int column, int pixel_row) const;
    void put_cell(std::string& out, int row, int column, const Cell& cell);
    void put_status(std::string& out, std::string_view status);
    void move_to(std::string& out, int row, int column);

    int columns_ = 80, rows_ = 24;
    bool crt_aspect_ = true;
    bool status_row_ = false;
    ColourDepth depth_ = ColourDepth::truecolour;
    int picture_width_ = 0, picture_height_ = 0;  // the picture the layout is for
    TerminalLayout layout_;
    // Picture pixels [from, to) of each shown column and pixel row: the
    // area a half cell averages.
    std::vector<int> from_x_, to_x_, from_y_, to_y_;
    std::vector<Cell> cells_;  // as drawn; empty: nothing drawn yet
    pc::Picture drawn_;        // the picture the cells show
    std::string status_;       // as drawn

    // The terminal's state as the bytes written so far left it.
    std::optional<TerminalColour> foreground_, background_;
    int cursor_row_ = -1, cursor_column_ = -1;
};

}  // namespace host
