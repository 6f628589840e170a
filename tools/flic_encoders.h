// Sub-chunks of each type, from structured inputs: packet lists written as
// they are given (raw), or pixel buffers encoded the way a FLIC writer would.
// Pixel buffers are width × height colour indices, row by row.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>
#include "tools/flic_writer.h"

namespace flicw {

using Rgb = std::array<uint8_t, 3>;

// ---- COLOR_256 / COLOR_64 ----
struct ColorPacket {
    uint8_t skip = 0;
    std::vector<Rgb> colors;       // count byte = size mod 256 (256 colours: 0)
    std::optional<uint8_t> count;  // written in place of that count byte
};
Chunk color_256(const std::vector<ColorPacket>& packets, std::optional<uint16_t> packet_count = {});
Chunk color_64(const std::vector<ColorPacket>& packets, std::optional<uint16_t> packet_count = {});
// All 256 registers in one packet (skip 0, count 0).
Chunk color_256_full(const std::vector<Rgb>& palette256);
Chunk color_64_full(const std::vector<Rgb>& palette256);

// ---- BLACK, FLI_COPY, PSTAMP, anything ----
Chunk black();
Chunk fli_copy(const Bytes& pixels);
Chunk pstamp(const Bytes& body);
Chunk raw_chunk(uint16_t type, const Bytes& body, std::optional<uint32_t> size = {});

// ---- BYTE_RUN ----
struct ByteRunPacket {
    int8_t count = 0;  // 0..127: `data` holds the one byte to replicate; <0: -count literal bytes
    Bytes data;
};
struct ByteRunRow {
    uint8_t packet_count = 0;  // the leading byte (read and ignored by players)
    std::vector<ByteRunPacket> packets;
};
Chunk byte_run_rows(const std::vector<ByteRunRow>& rows);
// Run-length encodes each row; rows may be of any width.
Chunk byte_run(const Bytes& pixels, int width, int height);
ByteRunRow encode_byte_run_row(const uint8_t* row, int width);

// ---- DELTA_FLI ----
struct FliPacket {
    uint8_t skip = 0;
    int8_t count = 0;  // >0: `data` holds count literal bytes; <0: `data` holds the byte for -count pixels
    Bytes data;
};
struct FliRow {
    std::vector<FliPacket> packets;
    std::optional<uint8_t> packet_count;
};
Chunk delta_fli_raw(uint16_t start_line, const std::vector<FliRow>& rows, std::optional<uint16_t> line_count = {});
// The changes from `prev` to `next`: rows from the first changed to the last
// changed one. No change at all gives start line 0 and line count 0.
Chunk delta_fli(const Bytes& prev, const Bytes& next, int width, int height);

// ---- DELTA_FLC ----
struct FlcPacket {
    uint8_t skip = 0;
    int8_t count = 0;  // >0: `words` holds count words; <0: `words` holds the one word for -count pairs
    std::vector<uint16_t> words;
};
struct FlcLine {
    // Words before the packet count: line skips (C000h and up, -n skips n
    // rows) and last-pixel words (8000h | value).
    std::vector<uint16_t> opcodes;
    std::vector<FlcPacket> packets;
    std::optional<uint16_t> packet_count;
};
Chunk delta_flc_raw(const std::vector<FlcLine>& lines, std::optional<uint16_t> line_count = {});
constexpr uint16_t flc_skip_lines(uint16_t n) { return uint16_t(0x10000 - n); }
constexpr uint16_t flc_last_pixel(uint8_t v) { return uint16_t(0x8000 | v); }
// The changes from `prev` to `next`, row skips and pairs; for an odd width
// the last column goes by the last-pixel word.
Chunk delta_flc(const Bytes& prev, const Bytes& next, int width, int height);

}  // namespace flicw
