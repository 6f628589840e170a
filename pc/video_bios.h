// The video BIOS's own work: mode sets as the VGA BIOS programs them. These
// are the PC's internals, not the program's accesses, so nothing here is
// traced; the INT 10h entry points are in services.h.
#pragma once
#include <cstdint>
#include "pc/machine.h"

namespace pc {

// INT 10h function 00h without the trace: programs the adapter, the BIOS
// data area and the palettes for `al` (bit 7: keep display memory).
void bios_set_mode(Machine&, uint8_t al);

// The state the PC is in at power-on: the start mode set by the BIOS, and
// for a mode the BIOS lacks, as an adapter-specific BIOS would leave it.
void bios_power_on_mode_set(Machine&, uint8_t mode);

}  // namespace pc
