// What the window's title says of the run: the file and where the run is
// in it, e.g. "anim.fli: frame 120 of 384, pass 2, paused, x2".
#pragma once
#include <cstdint>
#include <string>

namespace host {

struct RunState {
    std::string file;          // the animation as given (its folder is left out)
    uint32_t file_frames = 0;  // frames the header announces; 0: unknown
    // The file's place in a batch of several (1-based); 0: not in a batch.
    uint32_t batch_position = 0, batch_size = 0;
    uint32_t frame = 0;  // frame ends in this pass; 0: none yet
    uint32_t pass = 1;   // rewinds + 1
    bool paused = false;
    double speed = 1;
    bool operator==(const RunState&) const = default;
};

std::string window_title(const RunState& state);

}  // namespace host
