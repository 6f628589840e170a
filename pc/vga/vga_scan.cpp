// Frame timing and address generation, read from the CRTC, sequencer and
// misc output registers as the hardware counts them.
#include "pc/vga/vga_scan.h"

#include <algorithm>

namespace pc {

namespace {

constexpr uint32_t clock_25mhz = 25175000;
constexpr uint32_t clock_28mhz = 28322000;

uint32_t overflow_value(uint8_t low, uint8_t overflow, uint8_t bit8, uint8_t bit9) {
    return low | ((overflow & bit8) ? 0x100u : 0u) | ((overflow & bit9) ? 0x200u : 0u);
}

bool text_scanout(const Vga& v) { return !(v.gc[6] & 0x01) || !(v.ac[0x10] & 0x01); }

// The picture the registers describe even while the screen is blanked:
// blanking shows the border over the same area.
int picture_width(const Vga& v, int char_clocks) {
    if (text_scanout(v)) return char_clocks * ((v.seq[1] & 0x01) ? 8 : 9);
    if (v.ac[0x10] & 0x40) return char_clocks * 4;
    return char_clocks * 8;
}

}  // namespace

VgaTiming vga_timing(const Vga& v) {
    const auto& cr = v.crtc;
    VgaTiming t;
    t.dot_clock_hz = ((v.misc_output >> 2) & 3) == 1 ? clock_28mhz : clock_25mhz;
    uint32_t dots = (v.seq[1] & 0x01) ? 8 : 9;
    if (v.seq[1] & 0x08) dots *= 2;
    t.dots_per_line = (cr[0x00] + 5u) * dots;
    t.displayed_dots = (cr[0x01] + 1u) * dots;
    t.total_lines = overflow_value(cr[0x06], cr[0x07], 0x01, 0x20) + 2;
    t.displayed_lines = overflow_value(cr[0x12], cr[0x07], 0x02, 0x40) + 1;
    t.retrace_start = overflow_value(cr[0x10], cr[0x07], 0x04, 0x80);
    uint32_t length = (cr[0x11] - t.retrace_start) & 0x0F;
    t.retrace_lines = length ? length : 16;
    return t;
}

void vga_scan(const Vga& v, VgaScan& s) {
    const auto& cr = v.crtc;
    const VgaTiming timing = vga_timing(v);
    s.char_clocks = cr[0x01] + 1;
    s.width = picture_width(v, s.char_clocks);
    s.address_shift = (cr[0x14] & 0x40) ? 2 : (cr[0x17] & 0x40) ? 0 : 1;
    s.wrap_bit15 = cr[0x17] & 0x20;
    s.row_scan_bit13 = !(cr[0x17] & 0x01);
    s.row_scan_bit14 = !(cr[0x17] & 0x02);
    s.clock_shift = (cr[0x14] & 0x20) ? 2 : (cr[0x17] & 0x08) ? 1 : 0;

    const int max_scan = cr[0x09] & 0x1F;
    const bool double_scan = cr[0x09] & 0x80;
    // In graphics the lines of a character row repeat one another unless
    // the row scan counter replaces address bits (the CGA and Hercules
    // interleaves); in text every line differs.
    int repeat = 1;
    if (!text_scanout(v)) {
        int distinct = (s.row_scan_bit13 ? 2 : 1) * (s.row_scan_bit14 ? 2 : 1);
        repeat = std::max(1, (max_scan + 1) / distinct);
    }
    if (double_scan) repeat *= 2;
    s.line_repeat = repeat;
    // The line counter restarts at the vertical total: a display end beyond
    // it is never reached.
    const uint32_t lines = std::min(timing.displayed_lines, timing.total_lines);
    s.height = int(lines) / repeat;

    const uint32_t line_compare = overflow_value(cr[0x18], cr[0x07], 0x10, 0) | ((cr[0x09] & 0x40) ? 0x200u : 0u);
    const auto row_advance = uint16_t(2 * cr[0x13]);
    auto address = uint16_t(((cr[0x0C] << 8) | cr[0x0D]) + ((cr[0x08] >> 5) & 3));
    uint8_t row_scan = cr[0x08] & 0x1F;  // preset row scan
    bool second_half = false;
    s.rows.clear();
    s.rows.reserve(size_t(s.height));
    for (uint32_t line = 0; line < lines && int(s.rows.size()) < s.height; ++line) {
        if (line % uint32_t(repeat) == 0) s.rows.push_back({address, row_scan});
        if (line == line_compare) {
            // Split screen: the lines below start again at address 0.
            address = 0;
            row_scan = 0;
            second_half = false;
            continue;
        }
        if (double_scan) {
            second_half = !second_half;
            if (second_half) continue;
        }
        if (row_scan >= max_scan) {
            row_scan = 0;
            address = uint16_t(address + row_advance);
        } else {
            ++row_scan;
        }
    }
    s.height = int(s.rows.size());
}

double vga_refresh_rate(const Vga& v) {
    VgaTiming t = vga_timing(v);
    return double(t.dot_clock_hz) / (double(t.dots_per_line) * double(t.total_lines));
}

}  // namespace pc
