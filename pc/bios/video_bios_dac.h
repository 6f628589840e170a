// The DAC colours the video BIOS loads with a mode, as 6-bit R, G, B.
#pragma once
#include <array>
#include <cstdint>
#include "pc/bios/video_bios_modes.h"

namespace pc {

using DacTable = std::array<std::array<uint8_t, 3>, 256>;

// The 256 entries for `kind`; entries a 64-colour set leaves are black.
DacTable default_dac(DefaultDac kind);

}  // namespace pc
