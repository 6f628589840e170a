// The 8x8 table behind F000:FA6E. Only the first 128 characters fit there,
// as in the ROM of the first PCs: the BIOS's interrupt entry points follow
// from FE6Eh on.
#include "pc/bios/rom_font.h"

#include <cstring>

#include "pc/fonts/fonts.h"
#include "pc/memory.h"

namespace pc {

void install_rom_font(Machine& m) {
    // ROM ignores CPU writes, so the table goes straight into the image.
    std::memcpy(&m.memory[linear(rom_font_segment, rom_font_offset)], &font_8x8[0][0], 128 * 8);
}

}  // namespace pc
