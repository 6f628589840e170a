// PNG files of the PC's picture: 8-bit indexed, the picture's 256 colours
// as the palette, so that pixel values are the adapter's own indices.
#pragma once
#include <filesystem>
#include <string>
#include "pc/picture.h"

namespace host {

// Writes `picture` to `path` through the output file door (a temporary
// name, then renamed; a device directly). On failure nothing is left at
// `path` or beside it and `error` says why.
bool write_png(const std::filesystem::path& path, const pc::Picture& picture, std::string& error);

// Writes `picture` to the open descriptor `fd`, which stays open.
bool write_png_to(int fd, const pc::Picture& picture, std::string& error);

}  // namespace host
