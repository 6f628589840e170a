// The small status line the host draws over the screen picture when asked
// (key o): what the host has seen of the run. It goes onto the display's
// copy of the picture only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "pc/picture.h"

namespace host {

struct OverlayFacts {
    uint32_t frame_ends = 0;
    uint32_t rewinds = 0;  // DOS seeks (42h) the program made: passes begun again
    uint64_t ticks = 0;    // timer ticks of PC time since power-on
    double speed = 1;
    bool paused = false;
    size_t file = 0, files = 1;  // in a batch (--each): the file playing, from 0, of how many
};

// "x2", "x1", "x1/2": a speed as the overlay and the title show it.
std::string speed_text(double speed);

// E.g. "F 120 R 2 T 364 x2 PAUSED"; in a batch "F 12 R 0 T 40 x1 file 2/3".
std::string overlay_text(const OverlayFacts& facts);

// `text` in the 8x8 font at the top left, light on a dark box, in the
// picture's own brightest and darkest colours; clipped to the picture.
void draw_overlay(pc::Picture& picture, const std::string& text);

}  // namespace host
