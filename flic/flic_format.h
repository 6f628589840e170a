// FLIC layout: header, frame-level and sub-chunk headers, chunk types.
#pragma once
#include <cstdint>

// Names the signatures, sizes, byte offsets and chunk codes that the header reader and the frame
// walk compare and subtract.
constexpr uint16_t fli_magic = 0xAF11;
constexpr uint16_t flc_magic = 0xAF12;
constexpr uint16_t prefix_type = 0xF100;
constexpr uint16_t frame_type = 0xF1FA;

constexpr uint16_t flic_header_size = 128;
// Four bytes of size, two of type, two of sub-chunk count and eight skipped.
constexpr uint16_t frame_header_size = 16;
constexpr uint16_t chunk_header_size = 6;

namespace header_offset {
constexpr int file_size = 0;
constexpr int magic = 4;
constexpr int frames = 6;
constexpr int width = 8;
constexpr int height = 10;
constexpr int depth = 12;
constexpr int flags = 14;
constexpr int speed = 16;
constexpr int first_frame = 80;   // FLC
constexpr int second_frame = 84;  // FLC
}  // namespace header_offset

enum ChunkType : uint16_t {
    COLOR_256 = 4,
    DELTA_FLC = 7,
    COLOR_64 = 11,
    DELTA_FLI = 12,
    BLACK = 13,
    BYTE_RUN = 15,
    FLI_COPY = 16,
    // Above the highest decoded type, so the walk skips its body.
    PSTAMP = 18,
};
