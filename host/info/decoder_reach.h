// How far the player's chunk decoders read. None of them looks at its
// chunk's size: each reads what its own counts ask for, so a chunk whose
// counts say more than its size holds is read on into what follows, and the
// player goes on from there. Reading a body the way its decoder does tells
// where the player's next header read happens.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include "host/info/file_cursor.h"

namespace host {

// The decoder the player hands a sub-chunk type to, or nullopt for a type it
// skips (its 17-entry table covers types 0 to 16; above 16 none).
std::optional<std::string_view> decoder_name(uint16_t chunk_type);

// Moves `cursor` from the start of a chunk body over the bytes that the
// decoder of `chunk_type` reads for a frame of `width` x `height`; a type
// without a decoder reads nothing. Stops at the end of the data, where the
// decoders read FFh bytes that move nothing, so the work is bounded by the
// bytes that are there.
void read_as_decoder(uint16_t chunk_type, FileCursor& cursor, uint16_t width, uint16_t height);

}  // namespace host
