/*
 * Builds little-endian reads on byte() and bounds skips, so position_ stops at the file's size.
 */
#include "host/info/file_cursor.h"

#include <algorithm>

namespace host {

FileCursor::FileCursor(FileBytes& file, uint64_t position)
    : file_(file), position_(std::min<uint64_t>(position, file.size())) {}

uint16_t FileCursor::word() {
    const uint16_t low = byte();
    // A lone last byte 12h gives FF12h, the missing half reading as FFh.
    return uint16_t(low | byte() << 8);
}

uint32_t FileCursor::dword() {
    const uint32_t low = word();
    return low | uint32_t(word()) << 16;
}

void FileCursor::skip(uint64_t n) { position_ += std::min(n, bytes_left()); }

}  // namespace host
