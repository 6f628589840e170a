// Reading a host file into memory, with the reason when it cannot be read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace host {

// Reads up to `limit` bytes from the start of the file at `path`. False,
// with `error` set, when it cannot be opened or read (a folder, say).
bool read_file_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                     size_t limit = std::numeric_limits<size_t>::max());

}  // namespace host
