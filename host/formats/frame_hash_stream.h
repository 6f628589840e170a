// A frame checksum list for an animation, apart from where it is written:
// its header, taken from the animation's own header (the time a frame
// stands for as the header states it, FLI in 1/70 s, FLC in milliseconds;
// the frame area, the header's width x height clipped to the playback
// picture; a file that is not a FLIC gives the whole picture and a time
// base of 0), and its line for each frame end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "host/formats/frame_hash.h"
#include "host/formats/framemd5_layout.h"

namespace host {

// `start`: the animation's first bytes (128 are enough; fewer read as 0).
// Sets `area`'s width and height; its `palette` choice is left as it is.
Framemd5Stream frame_hash_stream(const std::vector<uint8_t>& start, FrameArea& area);

// The list's line for frame end `index` (0 for the first): the MD5 of
// the hasher's area of `picture`, clipped to it. `same_as_last`: as
// FrameHasher::md5 takes it.
std::string frame_hash_line(uint64_t index, const pc::Picture& picture, FrameHasher& hasher, bool same_as_last = false);

}  // namespace host
