/*
 * Builds the fixed conditions the benchmarks time decoders under, and the pictures they encode.
 * install_playback_machine resets the state tables and powers on a PC holding one shared file set;
 * a StreamOnBody then puts its body in that set and opens it through the PC, so the install has to
 * come first. The stream and playback fields are globals, so two StreamOnBody objects must not be
 * alive together.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "app/entry.h"
#include "flic/flic_stream.h"
#include "flic/playback_state.h"
#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "video/row_output.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace bench {

namespace {

// The files the benchmarks' PC has: the body a benchmark decodes. The PC
// reaches files only through the set it is given at power-on.
pc::MemoryFiles& bench_files() {
    // The PC is handed this set's address, so it is a static that lasts until exit rather than a
    // local of the install.
    static pc::MemoryFiles files;
    return files;
}
const char* const body_name = "BODY.BIN";

}  // namespace

void install_playback_machine() {
    reset_video_state();
    reset_row_output();
    reset_flic_stream();
    reset_playback_state();
    pc::Config config;
    config.clock = pc::ClockKind::virtual_time;
    config.clock_start_given = true;
    pc::install_machine(config, nullptr, nullptr, pc::Platform{&bench_files()});
    set_video_mode(20);
    select_row_writer();
}

StreamOnBody::StreamOnBody(const flicw::Bytes& body, uint16_t width, uint16_t height) : body_size_(body.size()) {
    // The 128 zero bytes stand where a file's header would be; the frame fields are set by hand
    // below instead.
    flicw::Bytes file(128 + body.size(), 0);
    std::copy(body.begin(), body.end(), file.begin() + 128);
    bench_files().put(body_name, std::move(file));
    attach_stream_buffer(AnimationBuffer.data, AnimationBuffer.size);
    if (!open_stream(body_name)) throw std::runtime_error("cannot open the chunk body");
    PlaybackState.frame_width = width;
    PlaybackState.frame_height = height;
    PlaybackState.last_column = uint16_t(width - 1);
    restart();
}

StreamOnBody::~StreamOnBody() { close_stream(); }

void StreamOnBody::restart() const {
    rewind_stream();
    // Counts the body alone, without the 128 bytes before it.
    FlicStream.chunk_left = int32_t(body_size_);
}

flicw::Bytes plasma_picture(int phase) {
    flicw::Bytes px(size_t(screen_width) * screen_height);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
            const double v = std::sin(x / 23.0) + std::sin(y / 17.0) + std::sin((x + y) / 31.0) +
                             std::sin(std::hypot(x - 160.0, y - 100.0) / 13.0);
            // Four sines give v from -4 to 4, scaled to 0..384, so the colours run twice through
            // 0..191; v = 0 with phase 0 gives 192, which wraps to 0.
            px[size_t(y) * screen_width + size_t(x)] = uint8_t((int((v + 4) / 8 * 384) + phase) % 192);
        }
    return px;
}

flicw::Bytes with_ball(flicw::Bytes picture, int cx, int cy, int radius) {
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (x < 0 || y < 0 || x >= screen_width || y >= screen_height) continue;
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Shades run from 224 at the centre to 238 at the rim, outside the plasma's 0..191;
            // the + 1 keeps radius 0 from dividing by zero.
            if (d2 <= radius * radius)
                picture[size_t(y) * screen_width + size_t(x)] = uint8_t(224 + d2 * 15 / (radius * radius + 1));
        }
    return picture;
}

flicw::Bytes noise_picture(uint32_t seed) {
    flicw::Bytes px(size_t(screen_width) * screen_height);
    for (uint8_t& p : px) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        p = uint8_t(seed >> 24);
    }
    return px;
}

flicw::Bytes cycled_picture(const flicw::Bytes& picture) {
    flicw::Bytes out = picture;
    // 191 wraps to 0, and 192 or more lands below 192, so no pixel keeps its value.
    for (uint8_t& p : out) p = uint8_t((p + 1) % 192);
    return out;
}

}  // namespace bench
