// What the benchmarks share: a virtual PC installed and set to mode 20 as a
// run leaves it just before playback, the stream open on a file of the
// PC's through its DOS, and a few pictures that animations typically carry.
#pragma once
#include <cstdint>
#include <string>
#include "tools/flic_writer.h"

namespace bench {

constexpr int screen_width = 320;
constexpr int screen_height = 200;

// The system's state tables at their start-up values, a fresh PC on the
// virtual clock, mode 20 set and the row writer selected, as play_flic has
// them before its first frame.
void install_playback_machine();

// The stream open on a file whose bytes from offset 128 on are `body` (the
// PC's only file: install_playback_machine first), so
// that rewind_stream() puts the stream at the body's first byte exactly as
// a new pass does. The frame fields the decoders read are set for a
// `width` x `height` frame.
class StreamOnBody {
public:
    StreamOnBody(const flicw::Bytes& body, uint16_t width = screen_width, uint16_t height = screen_height);
    ~StreamOnBody();
    StreamOnBody(const StreamOnBody&) = delete;
    StreamOnBody& operator=(const StreamOnBody&) = delete;

    // Back to the body's first byte, with chunk_left at the body's size.
    void restart() const;
    size_t body_size() const { return body_size_; }

private:
    size_t body_size_;
};

// 320x200 pictures of colour indices.
flicw::Bytes plasma_picture(int phase = 0);                              // smooth bands: runs and short literals
flicw::Bytes with_ball(flicw::Bytes picture, int x, int y, int radius);  // a few rows change
flicw::Bytes noise_picture(uint32_t seed);                               // every pixel different: literals
flicw::Bytes cycled_picture(const flicw::Bytes& picture);                // every pixel changes by one index

}  // namespace bench
