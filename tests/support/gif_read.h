// Reads a GIF back as a viewer shows it: each frame's delay and the whole
// screen once the frame is drawn, so a test can compare what was recorded.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>
#include "pc/picture.h"

namespace fixture {

struct ReadFrame {
    uint64_t delay_cs = 0;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<pc::Rgb> screen;  // the whole screen once this frame is drawn
};

struct ReadGif {
    int width = 0, height = 0;
    std::vector<ReadFrame> frames;
};

// A test failure (and an empty result) when the file cannot be read.
ReadGif read_gif(const std::filesystem::path& path);

}  // namespace fixture
