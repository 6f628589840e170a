// Drives one chunk decoder directly: a fresh virtual PC in a planar mode,
// the stream open on an in-memory file that holds the chunk body, and the
// playback fields the decoders read, as the player leaves them when it
// hands a chunk over. The decoder's own accesses are traced.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "pc/picture.h"
#include "pc/platform/memory_files.h"
#include "tools/flic_writer.h"

namespace fixture {

// Pixel (x, y) of the planar page: plane x & 3, byte y * 80 + x / 4.
uint8_t planar_pixel(const pc::Machine& m, int x, int y);

// Every visible pixel of a 320-wide planar page set to `colour`.
void fill_planar_page(pc::Machine& m, uint8_t colour);

// Splits a trace into its lines.
std::vector<std::string> trace_lines(const std::string& text);

class DecoderBench {
public:
    DecoderBench(const flicw::Bytes& body, uint16_t frame_width, uint16_t frame_height, int16_t mode = 20);
    ~DecoderBench();
    DecoderBench(const DecoderBench&) = delete;
    DecoderBench& operator=(const DecoderBench&) = delete;

    // Runs the decoder once; its trace lines (when traced) land in `lines`.
    void run(void (*decoder)(), bool traced = true);

    pc::Machine& machine() const;
    uint8_t pixel(int x, int y) const { return planar_pixel(machine(), x, y); }
    pc::Picture picture() const;
    // Body bytes the decoder consumed, from the chunk count it lowered.
    int32_t consumed() const;

    std::vector<std::string> lines;

private:
    pc::MemoryFiles files_;
    int32_t chunk_size_;
};

}  // namespace fixture
