/*
 * Turns pictures into terminal escape bytes, limited to what differs from the last draw. draw lays
 * the picture out when its size no longer matches, compares each cell with cells_ and passes
 * changed ones to put_cell. The remembered colours and cursor position hold only if each returned
 * string reaches the terminal whole and in order, with nothing else written between.
 */
#include "host/terminal/terminal_canvas.h"

#include <charconv>

namespace host {
namespace {

constexpr const char* upper_half_block = "\xE2\x96\x80";  // U+2580

void append_number(std::string& out, int value) {
    // Room for the longest 32-bit int, "-2147483648", at 11 characters; to_chars adds no
    // terminator.
    char buffer[12];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Leaves out the closing 'm' so that put_cell can join two colours in one sequence.
void append_colour(std::string& out, const char* introducer, const pc::Rgb& c) {
    out += introducer;
    append_number(out, c.r);
    out += ';';
    append_number(out, c.g);
    out += ';';
    append_number(out, c.b);
}

// Nearest pixel of `source` pixels for each of `shown`, sampled at the
// centre of each shown pixel.
std::vector<int> sample_positions(int shown, int source) {
    std::vector<int> at(size_t(shown > 0 ? shown : 0));
    // Showing 4 of 8 pixels gives 1, 3, 5, 7; stretching 2 over 4 gives 0, 0, 1, 1. The result
    // stays below source, so it can index the picture directly.
    for (int i = 0; i < shown; ++i) at[size_t(i)] = int((int64_t(2 * i + 1) * source) / (2 * int64_t(shown)));
    return at;
}

}  // namespace

void TerminalCanvas::resize(int columns, int rows, bool crt_aspect) {
    columns_ = columns;
    rows_ = rows;
    crt_aspect_ = crt_aspect;
    picture_width_ = picture_height_ = 0;  // lay out again at the next draw
}

void TerminalCanvas::lay_out(int picture_width, int picture_height) {
    picture_width_ = picture_width;
    picture_height_ = picture_height;
    layout_ = fit_terminal(picture_width, picture_height, columns_, rows_, crt_aspect_);
    source_x_ = sample_positions(layout_.width, picture_width);
    source_y_ = sample_positions(layout_.height, picture_height);
    cells_.clear();
}

std::string TerminalCanvas::draw(const pc::Picture& picture) {
    std::string out;
    if (picture.width != picture_width_ || picture.height != picture_height_) lay_out(picture.width, picture.height);
    bool redraw_all = cells_.empty();
    if (redraw_all) {
        out += "\x1b[0m\x1b[2J";
        // The reset brings back the terminal's default colours, whose RGB values are unknown here,
        // so the first cell must send its own.
        foreground_.reset();
        background_.reset();
        cursor_row_ = cursor_column_ = -1;
        cells_.resize(size_t(layout_.width) * size_t(layout_.height / 2));
    }
    size_t needed = size_t(picture.width) * size_t(picture.height);
    if (picture.pixels.size() < needed) return out;

    size_t i = 0;
    for (int row = 0; row < layout_.height / 2; ++row) {
        const uint8_t* upper = &picture.pixels[size_t(source_y_[size_t(2 * row)]) * size_t(picture.width)];
        const uint8_t* lower = &picture.pixels[size_t(source_y_[size_t(2 * row + 1)]) * size_t(picture.width)];
        for (int column = 0; column < layout_.width; ++column, ++i) {
            int x = source_x_[size_t(column)];
            Cell cell{picture.palette[upper[x]], picture.palette[lower[x]]};
            // A skipped cell leaves the remembered cursor behind, so the next changed cell starts
            // with a move.
            if (!redraw_all && cells_[i] == cell) continue;
            cells_[i] = cell;
            put_cell(out, layout_.top + row, layout_.left + column, cell);
        }
    }
    return out;
}

void TerminalCanvas::put_cell(std::string& out, int row, int column, const Cell& cell) {
    // A run of neighbouring changed cells needs one move. The terminal counts from 1, so row 0,
    // column 0 becomes ESC[1;1H.
    if (row != cursor_row_ || column != cursor_column_) {
        out += "\x1b[";
        append_number(out, row + 1);
        out += ';';
        append_number(out, column + 1);
        out += 'H';
    }
    if (cell.top == cell.bottom) {
        // One colour: a space in the background colour says it.
        if (background_ != cell.bottom) {
            append_colour(out, "\x1b[48;2;", cell.bottom);
            out += 'm';
            background_ = cell.bottom;
        }
        // A space shows no foreground, so foreground_ stays as the terminal last had it.
        out += ' ';
    } else {
        bool new_foreground = foreground_ != cell.top;
        bool new_background = background_ != cell.bottom;
        if (new_foreground || new_background) {
            // With both changed, red over blue gives ESC[38;2;255;0;0;48;2;0;0;255m; a changed
            // background alone gives ESC[48;2;0;0;255m.
            const char* introducer = "\x1b[38;2;";
            if (new_foreground) {
                append_colour(out, introducer, cell.top);
                introducer = ";48;2;";
            } else {
                introducer = "\x1b[48;2;";
            }
            if (new_background) append_colour(out, introducer, cell.bottom);
            out += 'm';
            foreground_ = cell.top;
            background_ = cell.bottom;
        }
        out += upper_half_block;
    }
    // In the last column the cursor waits to wrap; place it anew next time.
    cursor_row_ = row;
    cursor_column_ = column + 1 < columns_ ? column + 1 : -1;
}

}  // namespace host
