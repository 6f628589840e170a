// The shared FLIC sample files and the outside decoders they are checked
// against (ffmpeg, Pillow), used only when installed.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "tools/flic_writer.h"

namespace fixture {

std::string shared_samples_dir();
flicw::Bytes read_file(const std::string& path);
// Regular files under `dir`, recursively, sorted.
std::vector<std::string> files_under(const std::string& dir);

// One decoded frame: width * height indices, 256 palette entries of RGB.
struct DecodedFrame {
    std::vector<uint8_t> indices;
    std::vector<uint8_t> rgb;  // 768 bytes
};

// Every frame as ffmpeg decodes it (pal8), or nullopt when ffmpeg is not
// installed or refuses the file.
std::optional<std::vector<DecodedFrame>> ffmpeg_frames(const std::string& path, int width, int height);
// Every frame as Pillow decodes it (mode P), or nullopt without Pillow.
std::optional<std::vector<DecodedFrame>> pillow_frames(const std::string& path, int width, int height);

// The types of the first `count` frame-level chunks from offset 128.
std::vector<uint16_t> frame_level_types(const flicw::Bytes& file, uint16_t count);

}  // namespace fixture
