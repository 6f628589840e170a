// Builds FLIC files (FLI AF11h, FLC AF12h) in memory, byte for byte as the
// format lays them out, for test fixtures and the demo. Every size and count
// is computed from the contents unless an explicit value is given, so that
// malformed files (wrong sizes, wrong counts) are as easy to make as good ones.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace flicw {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t fli_magic = 0xAF11;
constexpr uint16_t flc_magic = 0xAF12;
constexpr uint16_t frame_type = 0xF1FA;
constexpr uint16_t prefix_type = 0xF100;

namespace chunk_type {
constexpr uint16_t color_256 = 4;
constexpr uint16_t delta_flc = 7;
constexpr uint16_t color_64 = 11;
constexpr uint16_t delta_fli = 12;
constexpr uint16_t black = 13;
constexpr uint16_t byte_run = 15;
constexpr uint16_t fli_copy = 16;
constexpr uint16_t pstamp = 18;
}  // namespace chunk_type

// Little-endian appenders, for raw bodies written by hand.
void put8(Bytes& out, uint8_t v);
void put16(Bytes& out, uint16_t v);
void put32(Bytes& out, uint32_t v);
void put(Bytes& out, const Bytes& bytes);

// A sub-chunk: 6-byte header (size, type) and its body.
struct Chunk {
    uint16_t type = 0;
    Bytes body;
    std::optional<uint32_t> size;  // written in place of 6 + body.size()
};

// A frame-level chunk: 16-byte header (size, type, sub-chunk count, 8
// reserved bytes), its sub-chunks, then `tail` (bytes of the frame that no
// sub-chunk covers).
struct Frame {
    uint16_t type = frame_type;
    std::vector<Chunk> chunks;
    std::optional<uint16_t> chunk_count;  // written in place of chunks.size()
    std::optional<uint32_t> size;         // written in place of the real size
    Bytes reserved = Bytes(8, 0);         // as many bytes as given are written
    Bytes tail;
};

// A frame of the standard type with these sub-chunks.
Frame frame(std::vector<Chunk> chunks, uint16_t type = frame_type);

struct Header {
    uint16_t magic = flc_magic;
    std::optional<uint16_t> frames;  // default: the frames added with add_frame
    uint16_t width = 320;
    uint16_t height = 200;
    uint16_t depth = 8;
    uint16_t flags = 3;
    uint32_t speed = 0;                 // FLI: 1/70 s, 16 bits written; FLC: ms, 32 bits
    std::optional<uint32_t> file_size;  // default: the file's real size
    // FLC offsets of the first and second frame; default: where they lie
    // (the frames added with add_frame, after any prefix). FLI: 0 by default.
    std::optional<uint32_t> oframe1;
    std::optional<uint32_t> oframe2;
    std::optional<size_t> length;  // cut the 128-byte header to this many bytes
};

Bytes chunk_bytes(const Chunk& chunk);
Bytes frame_bytes(const Frame& frame);
// Prefix chunk: size, type F100h, body (size default 6 + body.size()).
Bytes prefix_bytes(const Bytes& body, std::optional<uint32_t> size = {});

// A whole file: the header, then frames, prefix chunks and raw bytes in the
// order they are added.
struct FlicFile {
    Header header;

    FlicFile& add_frame(const Frame& frame);
    // A frame that is not counted in the default header frame count (the
    // ring frame of a looping animation).
    FlicFile& add_ring_frame(const Frame& frame);
    FlicFile& add_prefix(const Bytes& body, std::optional<uint32_t> size = {});
    FlicFile& add_raw(const Bytes& bytes);

    Bytes bytes() const;
    void write(const std::string& path) const;  // throws std::runtime_error on failure

private:
    struct Item {
        Bytes bytes;
        bool counted_frame = false;
        bool frame = false;
    };
    std::vector<Item> items_;
};

// The 128-byte header alone, with the given file size and frame offsets.
Bytes header_bytes(const Header& header, uint32_t real_size, uint16_t counted_frames, uint32_t first_frame_offset,
                   uint32_t second_frame_offset);

void write_file(const std::string& path, const Bytes& bytes);  // throws std::runtime_error

}  // namespace flicw
