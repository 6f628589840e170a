// What one pass of the player did, as the trace of a run with COUNT 1 shows
// it: the frame ends (INT 16h 01h), the palette chunks decoded before each
// of them (each palette chunk waits for retrace once: one read of port 3DAh
// with bit 3 set) and the bytes the stream loaded from the animation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct PassTrace {
    bool animation_opened = false;
    std::vector<uint32_t> palettes_per_frame;  // one entry per frame end
    uint64_t bytes_loaded = 0;                 // after the 128-byte header
};

// `lines`: the trace of the run; `animation_name`: the name the program
// opened the animation by.
PassTrace read_pass_trace(const std::vector<std::string>& lines, const std::string& animation_name);

}  // namespace fixture
