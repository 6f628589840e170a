// PNG files of the PC's picture: 8-bit indexed, the picture's 256 colours
// as the palette, so that pixel values are the adapter's own indices.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "pc/picture.h"

namespace host {

// zlib's compression level as libpng uses it unless told: the smallest
// files of the levels that are still quick, for the single pictures.
constexpr int png_default_level = 6;
// The frames' level: a sequence of thousands of pictures goes at zlib's
// pace, and this level is several times as fast for files a little larger
// (bench/README.md has the sizes).
constexpr int png_frames_level = 4;

// `picture` as the bytes of a PNG file at zlib level `level` (0-9), into
// `out` (replaced). False with `error` set when it cannot be encoded.
bool encode_png(const pc::Picture& picture, int level, std::vector<uint8_t>& out, std::string& error);

// Writes `picture` to `path` through the output file door (a temporary
// name, then renamed; a device directly). On failure nothing is left at
// `path` or beside it and `error` says why.
bool write_png(const std::filesystem::path& path, const pc::Picture& picture, std::string& error);

// Writes `picture` to the open descriptor `fd`, which stays open.
bool write_png_to(int fd, const pc::Picture& picture, std::string& error);

}  // namespace host
