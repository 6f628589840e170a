// Reads an animated GIF back as a browser shows it: each frame drawn over
// the screen the frames before it left (pixels of the frame's transparent
// index leave theirs), with its delay, rectangle and repeat count, so a
// test can compare what was written with what the PC showed.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>
#include "pc/picture.h"

namespace fixture {

struct ReadGifFrame {
    uint64_t delay_cs = 0;
    int left = 0, top = 0, width = 0, height = 0;
    int transparent = -1;         // the frame's transparent index, -1: none
    bool own_colours = false;     // a local colour table
    std::vector<pc::Rgb> screen;  // the whole screen once this frame is drawn
};

struct ReadGif {
    int width = 0, height = 0;
    // The NETSCAPE2.0 repeat count; nullopt when the file has none (plays once).
    std::optional<int> loop;
    std::vector<ReadGifFrame> frames;
};

// Adds a test failure and returns an empty result when the file cannot be read.
ReadGif read_gif(const std::filesystem::path& path);

// The picture's pixels as colours, to compare with a read screen.
std::vector<pc::Rgb> colours_of(const pc::Picture& picture);

}  // namespace fixture
