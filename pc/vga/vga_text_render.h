// The VGA's picture in text mode, and the character shapes its BIOS loads
// for it.
#pragma once
#include "pc/machine.h"
#include "pc/picture.h"

namespace pc {

// Characters from plane 0, attributes from plane 1, glyph lines from the
// font block of plane 2 that the character map select register picks,
// colours through the attribute palette and the DAC. Blinking is frozen
// with the blink phase "on": blinking characters and the cursor are drawn.
void render_vga_text(const Vga&, Picture& out);

// What a VGA BIOS does on a text mode set: the console font of
// `char_height` lines (8, 14 or 16; others take the 16-line font, cut or
// padded) into font block 0 of plane 2, 32 bytes per character.
void bios_load_text_font(Vga&, int char_height);
void bios_load_text_font(Machine&, int char_height);

}  // namespace pc
