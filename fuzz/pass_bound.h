// The most service calls one pass of the player can make for a given
// animation file (fuzz/BOUND.md): the fuzz target stops a run at the first
// call beyond it, and the malformed-file tests hold every file to it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace pass_bound {

constexpr uint64_t header_size = 128;
constexpr uint64_t load_size = 4096;
// A frame-level chunk read from the data takes at least its size and type
// (a prefix chunk of size 6 or less); a frame takes 16 bytes.
constexpr uint64_t smallest_frame = 6;

// Reads that find no data, all from the one place in a pass where the data
// ends. The decoder then running may still fetch, each fetch a read: the
// palette decoders the most, the packet under way and two more (3 packets
// of 2 + 768 fetches); the others at most the packet or row under way
// (a literal run of 127 words in DELTA_FLC) and the word after it, as they
// draw what is left past the end without fetching. Around it: the rest of
// the frame header the end cuts into (7), of a sub-chunk header (6), the
// skips of the chunk's and the frame's rest (2) and the frame header that
// ends the pass (1).
constexpr uint64_t decoder_reads_past_end = 3 * (2 + 768);
constexpr uint64_t reads_past_end = decoder_reads_past_end + 7 + 6 + 2 + 1;
// The animation's open and header read before the first pass, its close
// after the last, the rewind that starts each later pass, and (COUNT 0)
// the look at the keyboard after a pass that walked no frame.
constexpr uint64_t calls_around_a_pass = 4;

// Frame-level chunks one pass can walk: the header's frame count (65536
// when it is 0), and no more than the data holds plus one that begins
// where it ends.
inline uint64_t frames_per_pass(const std::vector<uint8_t>& file) {
    const uint64_t data = file.size() > header_size ? file.size() - header_size : 0;
    auto byte = [&](size_t i) -> uint16_t { return i < file.size() ? file[i] : 0; };
    const uint16_t frame_count = uint16_t(byte(6) | byte(7) << 8);
    const uint64_t counted = frame_count ? frame_count : 65536;
    return std::min(counted, data / smallest_frame + 1);
}

// `ticks_per_frame`: the wait after each frame, as the header's speed
// gives it; `keys`: keys typed during the run (each is taken by one call).
inline uint64_t service_calls(const std::vector<uint8_t>& file, uint64_t ticks_per_frame, uint64_t keys) {
    const uint64_t data = file.size() > header_size ? file.size() - header_size : 0;
    const uint64_t loads = (data + load_size - 1) / load_size;
    // Per frame end: the keyboard check, and the wait's first tick read and
    // one more per tick (the virtual clock moves a tick per read).
    const uint64_t per_frame = 1 + (ticks_per_frame ? ticks_per_frame + 1 : 0);
    return loads + frames_per_pass(file) * per_frame + keys + reads_past_end + calls_around_a_pass;
}

}  // namespace pass_bound
