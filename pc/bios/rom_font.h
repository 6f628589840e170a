// The ROM's graphics-mode character table: the 8x8 shapes of characters
// 00h-7Fh at F000:FA6E, where interrupt vector 43h points after a CGA
// graphics mode set (and where the system points it itself).
#pragma once
#include <cstdint>
#include "pc/machine.h"

namespace pc {

constexpr uint16_t rom_font_segment = 0xF000;
constexpr uint16_t rom_font_offset = 0xFA6E;

// Writes the table into the ROM area of the address space at power-on.
void install_rom_font(Machine&);

}  // namespace pc
