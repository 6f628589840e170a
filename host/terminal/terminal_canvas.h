// The picture on a truecolour terminal, drawn with the upper half block
// (foreground the upper pixel, background the lower one). It keeps what it
// drew, so that a draw writes only the cells that changed: an unchanged
// picture costs nothing.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "host/terminal/terminal_layout.h"
#include "pc/picture.h"

namespace host {

class TerminalCanvas {
public:
    // The terminal is now `columns` x `rows`; the next draw clears it and
    // draws every cell.
    void resize(int columns, int rows, bool crt_aspect);

    // The bytes that bring the terminal from what the last draw left on it
    // to `picture`.
    std::string draw(const pc::Picture& picture);

    const TerminalLayout& layout() const { return layout_; }

private:
    struct Cell {
        pc::Rgb top, bottom;
        bool operator==(const Cell&) const = default;
    };

    void lay_out(int picture_width, int picture_height);
    void put_cell(std::string& out, int row, int column, const Cell& cell);

    int columns_ = 80, rows_ = 24;
    bool crt_aspect_ = true;
    int picture_width_ = 0, picture_height_ = 0;  // the picture the layout is for
    TerminalLayout layout_;
    std::vector<int> source_x_, source_y_;  // picture pixel of each shown pixel
    std::vector<Cell> cells_;               // as drawn; empty: nothing drawn yet

    // The terminal's state as the bytes written so far left it.
    std::optional<pc::Rgb> foreground_, background_;
    int cursor_row_ = -1, cursor_column_ = -1;
};

}  // namespace host
