/*
 * Turns a picture into the escape sequences and characters that update a terminal, appending to a
 * string and writing nothing itself. A draw first lays the picture out if its size changed or a
 * resize dropped the layout, then averages source pixels per half cell and emits the cells whose
 * terminal colours differ. An empty cell list is the signal for a full repaint. The remembered
 * colours and cursor let sequences be left out, so each returned string must reach the terminal,
 * whole and in order.
 */
#include "host/terminal/terminal_canvas.h"

#include <algorithm>
#include <charconv>

namespace host {
namespace {

constexpr const char* upper_half_block = "\xE2\x96\x80";  // U+2580

// Twelve bytes hold the longest int, a sign and ten digits; to_chars adds no terminator.
void append_number(std::string& out, int value) {
    char buffer[12];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// The source pixels [from, to) that each of `shown` pixels averages: its
// share of the picture, or, in a picture smaller than the terminal, the
// pixel under its centre.
struct Areas {
    std::vector<int> from, to;
};

// Neighbouring shares meet exactly, so no source pixel is skipped or counted twice: 8 pixels shown
// as 3 give [0,2), [2,5), [5,8).
Areas areas(int shown, int source) {
    Areas a;
    for (int i = 0; i < shown; ++i) {
        int from = int(int64_t(i) * source / shown), to = int(int64_t(i + 1) * source / shown);
        // An empty share would make the mean divide by zero. With 2 pixels shown as 5, i = 3 gives
        // [1,1), and its centre 7*2/10 picks pixel 1.
        if (to <= from) {
            from = int((int64_t(2 * i + 1) * source) / (2 * int64_t(shown)));
            to = from + 1;
        }
        a.from.push_back(from);
        a.to.push_back(to);
    }
    return a;
}

}  // namespace

void TerminalCanvas::resize(int columns, int rows, bool crt_aspect, bool status_row) {
    columns_ = columns;
    rows_ = rows;
    crt_aspect_ = crt_aspect;
    status_row_ = status_row && rows > 1;
    picture_width_ = picture_height_ = 0;  // lay out again at the next draw
}

// The layout does not depend on the depth, so only the cells are dropped.
void TerminalCanvas::set_depth(ColourDepth depth) {
    depth_ = depth;
    cells_.clear();
}

void TerminalCanvas::lay_out(int picture_width, int picture_height) {
    picture_width_ = picture_width;
    picture_height_ = picture_height;
    layout_ = fit_terminal(picture_width, picture_height, columns_, rows_ - (status_row_ ? 1 : 0), crt_aspect_);
    Areas x = areas(layout_.width, picture_width), y = areas(layout_.height, picture_height);
    from_x_ = std::move(x.from);
    to_x_ = std::move(x.to);
    from_y_ = std::move(y.from);
    to_y_ = std::move(y.to);
    // The old cells are indexed by the old layout's width and cannot be compared with the new
    // ones.
    cells_.clear();
}

TerminalColour TerminalCanvas::mean_colour(const pc::Picture& picture, int column, int pixel_row) const {
    const int x0 = from_x_[size_t(column)], x1 = to_x_[size_t(column)];
    const int y0 = from_y_[size_t(pixel_row)], y1 = to_y_[size_t(pixel_row)];
    uint32_t r = 0, g = 0, b = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = &picture.pixels[size_t(y) * size_t(picture.width)];
        for (int x = x0; x < x1; ++x) {
            const pc::Rgb& c = picture.palette[row[x]];
            r += c.r;
            g += c.g;
            b += c.b;
        }
    }
    const uint32_t n = uint32_t((x1 - x0) * (y1 - y0));
    // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 2, not 1.
    const pc::Rgb mean{uint8_t((r + n / 2) / n), uint8_t((g + n / 2) / n), uint8_t((b + n / 2) / n)};
    return terminal_colour(depth_, mean);
}

std::string TerminalCanvas::draw(const pc::Picture& picture, std::string_view status) {
    std::string out;
    if (picture.width != picture_width_ || picture.height != picture_height_) lay_out(picture.width, picture.height);
    bool redraw_all = cells_.empty();
    if (redraw_all) {
        out += "\x1b[0m\x1b[2J";
        foreground_.reset();
        background_.reset();
        // Clearing the screen does not home the cursor, so its place counts as unknown.
        cursor_row_ = cursor_column_ = -1;
        status_.clear();
        cells_.resize(size_t(layout_.width) * size_t(layout_.height / 2));
    }
    size_t needed = size_t(picture.width) * size_t(picture.height);
    // A picture with too few pixels is not drawn, as averaging would read past its end.
    if (picture.pixels.size() >= needed && (redraw_all || !(picture == drawn_))) {
        size_t i = 0;
        for (int row = 0; row < layout_.height / 2; ++row) {
            for (int column = 0; column < layout_.width; ++column, ++i) {
                Cell cell{mean_colour(picture, column, 2 * row), mean_colour(picture, column, 2 * row + 1)};
                // Compared after conversion to the terminal's colours, so a change too small to
                // alter them writes nothing.
                if (!redraw_all && cells_[i] == cell) continue;
                cells_[i] = cell;
                put_cell(out, layout_.top + row, layout_.left + column, cell);
            }
        }
        drawn_ = picture;
    }
    if (status_row_ && (redraw_all || status != status_)) put_status(out, status);
    return out;
}

// Takes positions from 0, while the terminal counts from 1. The caller records where the cursor
// ends up after its text.
void TerminalCanvas::move_to(std::string& out, int row, int column) {
    if (row == cursor_row_ && column == cursor_column_) return;
    out += "\x1b[";
    append_number(out, row + 1);
    out += ';';
    append_number(out, column + 1);
    out += 'H';
}

void TerminalCanvas::put_status(std::string& out, std::string_view status) {
    status_.assign(status);
    // Plain text in the terminal's own colours, cut to the row: a line
    // wider than the terminal would scroll the picture away.
    out += "\x1b[0m";
    // The reset above undid the colours last set, so the next cell must send its own again.
    foreground_.reset();
    background_.reset();
    cursor_row_ = -1;
    move_to(out, rows_ - 1, 0);
    std::string_view shown = status.substr(0, size_t(columns_ > 1 ? columns_ - 1 : 0));
    // Works byte by byte: an escape byte cannot act on the terminal, and a two-byte UTF-8
    // character becomes two spaces.
    for (char c : shown) out += (c >= 0x20 && c < 0x7F) ? c : ' ';
    out += "\x1b[K";  // the rest of the row blank
    cursor_row_ = cursor_column_ = -1;
}

void TerminalCanvas::put_cell(std::string& out, int row, int column, const Cell& cell) {
    move_to(out, row, column);
    // The foreground is neither sent nor updated here, since a space does not show it.
    if (cell.top == cell.bottom) {
        // One colour: a space in the background colour says it.
        if (background_ != cell.bottom) {
            out += "\x1b[";
            append_sgr_colour(out, depth_, false, cell.bottom);
            out += 'm';
            background_ = cell.bottom;
        }
        out += ' ';
    } else {
        bool new_foreground = foreground_ != cell.top;
        bool new_background = background_ != cell.bottom;
        if (new_foreground || new_background) {
            out += "\x1b[";
            if (new_foreground) append_sgr_colour(out, depth_, true, cell.top);
            if (new_foreground && new_background) out += ';';
            if (new_background) append_sgr_colour(out, depth_, false, cell.bottom);
            out += 'm';
            foreground_ = cell.top;
            background_ = cell.bottom;
        }
        out += upper_half_block;
    }
    // In the last column the cursor waits to wrap; place it anew next time.
    cursor_row_ = row;
    // With 80 columns, column 78 leaves 79, but column 79 leaves -1, which matches no cell and
    // forces a move.
    cursor_column_ = column + 1 < columns_ ? column + 1 : -1;
}

}  // namespace host
