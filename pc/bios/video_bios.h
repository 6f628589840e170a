// The video BIOS's own work: mode sets as the VGA BIOS programs them and
// the other INT 10h functions. These are the PC's internals, not the
// program's accesses, so nothing here is traced; the INT 10h entry points
// are in services.h.
#pragma once
#include <cstdint>
#include "pc/machine.h"
#include "pc/services.h"

namespace pc {

// INT 10h function 00h without the trace: programs the adapter, the BIOS
// data area and the palettes for `al` (bit 7: keep display memory). VGA
// modes 00h-06h and 0Dh-13h; 07h is the monochrome adapter's; any other
// mode changes nothing.
void bios_set_mode(Machine&, uint8_t al);

// The state the PC is in at power-on: the start mode set by the BIOS, and
// for a mode the BIOS lacks, as an adapter-specific BIOS would leave it
// (the VGA in mode 03h, the BIOS data area holding the requested number).
void bios_power_on_mode_set(Machine&, uint8_t mode);

// INT 10h function 02h: cursor of `page` to (row, column), and the CRTC's
// cursor location when it is the active page.
void bios_set_cursor(Machine&, uint8_t page, uint8_t row, uint8_t column);
// Function 03h: position of `page` and the cursor shape, from the BIOS data area.
CursorInfo bios_get_cursor(const Machine&, uint8_t page);
// Function 0Fh: mode (with the last mode set's "no clear" bit), columns, active page.
VideoModeInfo bios_get_mode(const Machine&);
// Function 10h/02h: palette registers 00h-0Fh and the overscan colour.
void bios_set_palette_registers(Machine&, const uint8_t* table17);
// Function 10h/03h: BL 00h background intensity, 01h blink (AC 10h bit 3).
void bios_toggle_blink(Machine&, uint8_t bl);

}  // namespace pc
