/*
 * Turns descriptions of chunks, frames and headers into little-endian bytes, from the inside out:
 * chunk_bytes feeds frame_bytes, whose result the FlicFile adders store as finished items. The
 * header is made last, in FlicFile::bytes, since its size, frame count and offsets depend on those
 * items. Values given explicitly go into their fields without being checked against the contents.
 */
#include "tools/flic_writer.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace flicw {

void put8(Bytes& out, uint8_t v) { out.push_back(v); }

void put16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(Bytes& out, uint32_t v) {
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}

void put(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Overwrites bytes in place and never grows the buffer, so `out` must already hold at + 2 bytes.
static void set16(Bytes& out, size_t at, uint16_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

static void set32(Bytes& out, size_t at, uint32_t v) {
    set16(out, at, uint16_t(v));
    set16(out, at + 2, uint16_t(v >> 16));
}

Bytes chunk_bytes(const Chunk& chunk) {
    Bytes out;
    // An explicit size changes this field alone; the body still goes out whole. By default a
    // 3-byte body gives 9.
    put32(out, chunk.size.value_or(uint32_t(6 + chunk.body.size())));
    put16(out, chunk.type);
    put(out, chunk.body);
    return out;
}

Bytes frame_bytes(const Frame& frame) {
    Bytes contents;
    for (const Chunk& c : frame.chunks) put(contents, chunk_bytes(c));
    put(contents, frame.tail);

    Bytes out;
    // The 8 covers size, type and count (4 + 2 + 2); the usual 8 reserved bytes bring an empty
    // frame to 16.
    const uint32_t real = uint32_t(8 + frame.reserved.size() + contents.size());
    put32(out, frame.size.value_or(real));
    put16(out, frame.type);
    put16(out, frame.chunk_count.value_or(uint16_t(frame.chunks.size())));
    put(out, frame.reserved);
    put(out, contents);
    return out;
}

Frame frame(std::vector<Chunk> chunks, uint16_t type) {
    Frame f;
    f.type = type;
    f.chunks = std::move(chunks);
    return f;
}

Bytes prefix_bytes(const Bytes& body, std::optional<uint32_t> size) {
    Bytes out;
    put32(out, size.value_or(uint32_t(6 + body.size())));
    put16(out, prefix_type);
    put(out, body);
    return out;
}

Bytes header_bytes(const Header& h, uint32_t real_size, uint16_t counted_frames, uint32_t first_frame_offset,
                   uint32_t second_frame_offset) {
    Bytes out(128, 0);
    set32(out, 0, h.file_size.value_or(real_size));
    set16(out, 4, h.magic);
    set16(out, 6, h.frames.value_or(counted_frames));
    set16(out, 8, h.width);
    set16(out, 10, h.height);
    set16(out, 12, h.depth);
    set16(out, 14, h.flags);
    if (h.magic == fli_magic) {
        set16(out, 16, uint16_t(h.speed));
        set32(out, 80, h.oframe1.value_or(0));
        set32(out, 84, h.oframe2.value_or(0));
    } else {
        set32(out, 16, h.speed);
        set32(out, 80, h.oframe1.value_or(first_frame_offset));
        set32(out, 84, h.oframe2.value_or(second_frame_offset));
    }
    // Cutting comes after all fields are set, so the writes up to offset 87 stay in bounds. A
    // length above 128 adds nothing, which matches the minimum taken in FlicFile::bytes.
    if (h.length && *h.length < out.size()) out.resize(*h.length);
    return out;
}

FlicFile& FlicFile::add_frame(const Frame& frame) {
    items_.push_back({frame_bytes(frame), true, true});
    return *this;
}

FlicFile& FlicFile::add_ring_frame(const Frame& frame) {
    // Not counted, yet still a frame for the offsets: after a single add_frame, the ring frame
    // supplies the second offset.
    items_.push_back({frame_bytes(frame), false, true});
    return *this;
}

FlicFile& FlicFile::add_prefix(const Bytes& body, std::optional<uint32_t> size) {
    items_.push_back({prefix_bytes(body, size), false, false});
    return *this;
}

FlicFile& FlicFile::add_raw(const Bytes& bytes) {
    items_.push_back({bytes, false, false});
    return *this;
}

Bytes FlicFile::bytes() const {
    const size_t header_length = header.length ? std::min<size_t>(*header.length, 128) : 128;
    uint32_t offset = uint32_t(header_length);
    uint32_t frame_offsets[2] = {0, 0};
    int frames_seen = 0;
    uint16_t counted = 0;
    size_t total = header_length;
    for (const Item& item : items_) {
        // Taken before this item's size is added, so it marks the item's start. With a full
        // header, a 20-byte prefix and a 100-byte frame, the offsets are 148 and 248. A frame that
        // was not added leaves its offset 0.
        if (item.frame && frames_seen < 2) frame_offsets[frames_seen++] = offset;
        if (item.counted_frame) ++counted;
        offset += uint32_t(item.bytes.size());
        total += item.bytes.size();
    }
    Bytes out = header_bytes(header, uint32_t(total), counted, frame_offsets[0], frame_offsets[1]);
    for (const Item& item : items_) put(out, item.bytes);
    return out;
}

void FlicFile::write(const std::string& path) const { write_file(path, bytes()); }

void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot create " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace flicw
