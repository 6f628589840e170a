// What a frame checksum list's header says for an animation, taken from
// the animation's own header: the time a frame stands for as the header
// states it (FLI: 1/70 s units, FLC: milliseconds), and the frame area, the
// header's width x height clipped to the playback picture. A file that is
// not a FLIC gives the whole picture and a time base of 0.
#pragma once
#include <cstdint>
#include <vector>
#include "host/formats/frame_hash.h"
#include "host/formats/framemd5_layout.h"

namespace host {

// `start`: the animation's first bytes (128 are enough; fewer read as 0).
// Sets `area`'s width and height; its `palette` choice is left as it is.
Framemd5Stream frame_hash_stream(const std::vector<uint8_t>& start, FrameArea& area);

}  // namespace host
