// The ANSI console driver's share of console output: escape sequences act
// on the text page, all other bytes are printed as DOS prints them.
#pragma once
#include <cstddef>
#include <cstdint>
#include "pc/machine.h"

namespace pc {

// Understood: ESC[2J (clear the page, cursor home), ESC[row;colH and
// ESC[row;colf (1-based, missing = 1), ESC[K (clear to end of line),
// ESC[nA/B/C/D (cursor moves); other complete sequences (ESC[...m and the
// like) are swallowed. A sequence must lie within one write; one cut off
// at the end of a write is dropped.
void ansi_write(Machine&, const uint8_t* bytes, size_t count);

}  // namespace pc
