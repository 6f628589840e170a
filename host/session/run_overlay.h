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
    // Where the run stands in the file: pass (1-based) and frame end within
    // it, the pass's length once one ended (0 before), PC seconds.
    uint32_t pass = 1;
    uint32_t in_pass = 0;
    uint32_t pass_length = 0;
    double seconds = 0;
};

// "x2", "x1", "x1/2": a speed as the overlay and the title show it.
std::string speed_text(double speed);

// E.g. "F 120 R 2 T 364 x2 PAUSED"; in a batch "F 12 R 0 T 40 x1 file 2/3".
std::string overlay_text(const OverlayFacts& facts);

// E.g. "pass 3 frame 17/40 6.6s": the second line, the position in the file.
std::string position_text(const OverlayFacts& facts);

// `text` in the 8x8 font at the top left, light on a dark box, in the
// picture's own brightest and darkest colours; clipped to the picture.
void draw_overlay(pc::Picture& picture, const std::string& text);
// The same on the line below it.
void draw_position_line(pc::Picture& picture, const std::string& text);

// The timeline: a bar along the bottom rows of the picture, filled as far
// as the run stands in its pass (or, before a pass ended, in the frame
// ends seen so far, `furthest`). A click there seeks.
constexpr int timeline_rows = 4;
double timeline_fraction(const OverlayFacts& facts, uint32_t furthest);
void draw_timeline(pc::Picture& picture, double fraction);
// Whether row `y` of a picture `height` rows high is on the timeline.
inline bool on_timeline(int y, int height) { return y >= height - timeline_rows && y < height; }

}  // namespace host
