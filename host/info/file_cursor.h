// The player's reading position in an animation file, without the player:
// where the stream stands in the file's bytes. Reads past the end give FFh
// and consume nothing, skips stop at the end, as the player's stream does;
// its buffer loads change nothing about where a byte is read, so they are
// left out.
#pragma once
#include <cstdint>
#include "host/info/file_bytes.h"

namespace host {

class FileCursor {
public:
    FileCursor(FileBytes& file, uint64_t position);

    uint64_t position() const { return position_; }
    uint64_t size() const { return file_.size(); }
    bool at_end() const { return position_ >= file_.size(); }
    uint64_t bytes_left() const { return at_end() ? 0 : file_.size() - position_; }

    uint8_t byte() { return at_end() ? 0xFF : file_.at(position_++); }
    uint16_t word();   // little-endian
    uint32_t dword();  // little-endian
    void skip(uint64_t n);

private:
    FileBytes& file_;
    uint64_t position_;
};

}  // namespace host
