// A small ANSI console driver over the text page, as ANSI.SYS acts on DOS
// output: CSI sequences move the cursor and erase, everything else takes
// the DOS teletype path.
#include "pc/dos/console_ansi.h"

#include <algorithm>
#include <vector>

#include "pc/dos/console_text_page.h"

namespace pc {

namespace {

constexpr uint8_t esc = 0x1B;

bool is_final_byte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// Parameters of a CSI sequence: decimal numbers separated by ';'; an
// empty one is -1 (the sequence's default).
std::vector<int> parameters(const uint8_t* begin, const uint8_t* end) {
    std::vector<int> values{-1};
    for (const uint8_t* p = begin; p != end; ++p) {
        if (*p == ';') {
            values.push_back(-1);
        } else if (*p >= '0' && *p <= '9') {
            int& v = values.back();
            v = std::min((v < 0 ? 0 : v) * 10 + (*p - '0'), 9999);
        }
    }
    return values;
}

int parameter(const std::vector<int>& values, size_t i, int fallback) {
    return i < values.size() && values[i] >= 0 ? values[i] : fallback;
}

void move_cursor(Machine& m, int row, int column) {
    const TextPage page = active_text_page(m);
    set_console_cursor(m, CursorPosition{std::clamp(row, 0, page.rows - 1), std::clamp(column, 0, page.columns - 1)});
}

void act(Machine& m, uint8_t final_byte, const std::vector<int>& values) {
    const CursorPosition at = console_cursor(m);
    const int n = std::max(1, parameter(values, 0, 1));
    switch (final_byte) {
    case 'J':
        if (parameter(values, 0, 0) == 2) clear_text_page(m);
        break;
    case 'H':
    case 'f': move_cursor(m, parameter(values, 0, 1) - 1, parameter(values, 1, 1) - 1); break;
    case 'K': clear_to_end_of_line(m); break;
    case 'A': move_cursor(m, at.row - n, at.column); break;
    case 'B': move_cursor(m, at.row + n, at.column); break;
    case 'C': move_cursor(m, at.row, at.column + n); break;
    case 'D': move_cursor(m, at.row, at.column - n); break;
    default: break;  // attributes, modes, save/restore: not kept
    }
}

}  // namespace

void ansi_write(Machine& m, const uint8_t* bytes, size_t count) {
    const uint8_t* p = bytes;
    const uint8_t* end = bytes + count;
    while (p != end) {
        if (*p != esc) {
            teletype_byte(m, *p++);
            continue;
        }
        if (end - p < 2) return;  // cut off
        if (p[1] != '[') {        // not a CSI sequence: ESC and the byte vanish
            p += 2;
            continue;
        }
        const uint8_t* params = p + 2;
        const uint8_t* final_byte = std::find_if(params, end, is_final_byte);
        if (final_byte == end) return;  // cut off
        act(m, *final_byte, parameters(params, final_byte));
        p = final_byte + 1;
    }
}

}  // namespace pc
