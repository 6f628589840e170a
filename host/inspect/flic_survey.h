// --info: walks an animation file the way one pass of the player does,
// without the player and without a PC: from offset 128, frame-level chunk
// after frame-level chunk up to the header's frame count (0: 65536) or the
// end of the data, sub-chunks by their sizes except where the player goes on
// from elsewhere (a decoder that reads past its chunk, sizes that a signed
// count takes as negative). The work is linear in the file's length.
#pragma once
#include <cstdint>
#include <vector>
#include "host/inspect/flic_report.h"

namespace host {

FlicReport inspect_flic(const std::vector<uint8_t>& file);

}  // namespace host
