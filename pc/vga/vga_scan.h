// What the CRT controller's registers say about the frame: its timing, the
// displayed area and how the memory address counter walks display memory.
// Read from the registers as they stand; shared by the picture and the
// retrace timing.
#pragma once
#include <cstdint>
#include <vector>
#include "pc/vga/vga.h"

namespace pc {

struct VgaTiming {
    uint32_t dot_clock_hz = 0;     // misc output bits 2-3
    uint32_t dots_per_line = 0;    // (CR00 + 5) character clocks of 8/9 dots, doubled at dot clock / 2
    uint32_t displayed_dots = 0;   // (CR01 + 1) character clocks
    uint32_t total_lines = 0;      // CR06 + overflow + 2
    uint32_t displayed_lines = 0;  // CR12 + overflow + 1
    uint32_t retrace_start = 0;    // CR10 + overflow
    uint32_t retrace_lines = 0;    // up to the line whose low 4 bits are CR11's
};

VgaTiming vga_timing(const Vga&);

// The address counter of one picture row: the memory address at the row's
// start and the row scan counter (for the address bits it may replace).
struct VgaRowStart {
    uint16_t address;
    uint8_t row_scan;
};

struct VgaScan {
    int width = 0;  // picture pixels
    int height = 0;
    int char_clocks = 0;            // CR01 + 1
    int line_repeat = 1;            // scan lines showing one picture row
    uint8_t address_shift = 0;      // 0 byte, 1 word, 2 doubleword mode
    bool wrap_bit15 = false;        // word mode: MA15 (else MA13) to plane address bit 0
    bool row_scan_bit13 = false;    // CR17 bit 0 clear: row scan bit 0 replaces address bit 13
    bool row_scan_bit14 = false;    // CR17 bit 1 clear: row scan bit 1 replaces address bit 14
    uint8_t clock_shift = 0;        // the counter steps every 1st, 2nd or 4th character clock
    std::vector<VgaRowStart> rows;  // one per picture row
};

// Geometry of the picture and the address counter of each of its rows. In
// text each scan line is a picture row and its row scan is the glyph line.
void vga_scan(const Vga&, VgaScan& out);

// Plane address of the fetch at address counter `ma` in a row with row scan
// `row_scan`, after the byte/word/doubleword rotation.
inline uint16_t vga_plane_address(const VgaScan& s, uint16_t ma, uint8_t row_scan) {
    uint32_t a;
    switch (s.address_shift) {
    case 2: a = (uint32_t(ma) << 2) | ((ma >> 12) & 3); break;
    case 1: a = (uint32_t(ma) << 1) | ((ma >> (s.wrap_bit15 ? 15 : 13)) & 1); break;
    default: a = ma; break;
    }
    if (s.row_scan_bit13) a = (a & ~0x2000u) | (uint32_t(row_scan & 1) << 13);
    if (s.row_scan_bit14) a = (a & ~0x4000u) | (uint32_t(row_scan & 2) << 13);
    return uint16_t(a);
}

}  // namespace pc
