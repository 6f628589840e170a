// The FLIC header fields as the player takes them from the first 128 bytes
// of a file: bytes the file does not supply read as 0 and the FLI speed is
// its low 16 bits. Also what the player never reads (size, depth, flags, the FLC
// frame offsets), for tools that describe a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class FileBytes;

struct FlicHeaderFields {
    uint64_t file_bytes = 0;  // the file's real length
    uint32_t size_field = 0;  // offset 0: the file size the writer stated
    uint16_t magic = 0;
    uint16_t frames = 0;  // offset 6: frame-level chunks per pass (0: 65536)
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t depth = 0;
    uint16_t flags = 0;
    uint32_t speed = 0;    // FLI: 1/70 s (16 bits); FLC: ms (32 bits)
    uint32_t oframe1 = 0;  // FLC only: where the writer put the first frame
    uint32_t oframe2 = 0;  // FLC only: the second frame

    bool is_fli() const;
    bool is_flc() const;
    bool is_flic() const { return is_fli() || is_flc(); }
    // Frame-level chunks one pass walks at most.
    uint32_t frames_per_pass() const { return frames == 0 ? 65536u : frames; }
};

FlicHeaderFields read_header_fields(const std::vector<uint8_t>& file);
// The same from the first 128 bytes of an open file.
FlicHeaderFields read_header_fields(FileBytes& file);

// `ticks` timer ticks in milliseconds, with one decimal ("54.9").
std::string ticks_as_milliseconds(uint32_t ticks);

// "AF12h": a 16-bit value in the hexadecimal notation of this program's
// documents.
std::string hex16(uint16_t value);

}  // namespace host
