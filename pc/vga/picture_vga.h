// The pieces of the VGA picture: palette, border and the graphics
// renderers, one per scanout kind, chosen once per picture.
#pragma once
#include "pc/picture.h"
#include "pc/vga/vga_scan.h"

namespace pc {

// The DAC as the display shows it: 256 colours of 8 bits per component.
void vga_picture_palette(const Vga&, Picture&);

// A picture of the scan's size in the overscan (border) colour: what a
// blanked screen shows.
void render_vga_border(const Vga&, const VgaScan&, Picture&);

void render_vga_256(const Vga&, const VgaScan&, Picture&);
void render_vga_planar16(const Vga&, const VgaScan&, Picture&);
void render_vga_cga4(const Vga&, const VgaScan&, Picture&);

}  // namespace pc
