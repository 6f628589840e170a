// Character shapes of code page 437, one byte per glyph line, bit 7 the
// leftmost dot. Built by tools/make_console_fonts.py from Debian's
// console-setup-linux fonts (public domain, see pc/fonts/FONT-LICENSE.txt); no
// shapes are taken from any BIOS.
#pragma once
#include <cstdint>

namespace pc {

extern const uint8_t font_8x16[256][16];  // VGA text, 400-line modes
extern const uint8_t font_8x14[256][14];  // monochrome 9x14 cells
extern const uint8_t font_8x8[256][8];    // graphics-mode table behind vector 43h

}  // namespace pc
