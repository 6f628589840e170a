// The BIOS data area fields of the video BIOS (segment 0040h), reached by
// the BIOS's own code in the machine's memory.
#pragma once
#include <cstdint>
#include "pc/machine.h"

namespace pc::bda {

constexpr uint32_t video_mode = 0x449;        // byte
constexpr uint32_t columns = 0x44A;           // word
constexpr uint32_t page_size = 0x44C;         // word
constexpr uint32_t page_offset = 0x44E;       // word
constexpr uint32_t cursor_positions = 0x450;  // 8 words: low column, high row
constexpr uint32_t cursor_shape = 0x460;      // word: low end line, high start line
constexpr uint32_t active_page = 0x462;       // byte
constexpr uint32_t crtc_base = 0x463;         // word
constexpr uint32_t cga_mode_select = 0x465;   // byte
constexpr uint32_t cga_palette = 0x466;       // byte
constexpr uint32_t rows_minus_1 = 0x484;      // byte
constexpr uint32_t char_height = 0x485;       // word
constexpr uint32_t video_control = 0x487;     // byte: bit 7 the last mode set's "no clear"
constexpr uint32_t video_switches = 0x489;    // byte: bit 0 VGA active, bit 4 400-line text

inline uint8_t get8(const Machine& m, uint32_t at) { return m.memory[at]; }
inline uint16_t get16(const Machine& m, uint32_t at) { return uint16_t(m.memory[at] | (m.memory[at + 1] << 8)); }
inline void put8(Machine& m, uint32_t at, uint8_t value) { m.memory[at] = value; }
inline void put16(Machine& m, uint32_t at, uint16_t value) {
    m.memory[at] = uint8_t(value);
    m.memory[at + 1] = uint8_t(value >> 8);
}

}  // namespace pc::bda
