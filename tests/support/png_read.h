// Reads an 8-bit indexed PNG back: size, palette and pixel indices, as a
// pc::Picture, so a test can compare what was written with what was shown.
#pragma once
#include <optional>
#include <string>
#include "pc/picture.h"

namespace fixture {

// nullopt when the file is missing, not a PNG, or not 8-bit indexed.
std::optional<pc::Picture> read_indexed_png(const std::string& path);

}  // namespace fixture
