/*
 * Sets up the player's global state and a fresh virtual PC so that a single chunk decoder can run
 * on a body held in memory. The constructor resets the globals, installs the machine, sets the
 * mode and opens the stream, in that order; run() then calls the decoder, and the pixel, picture
 * and count queries read what it left behind. Because that state is global, benches cannot be used
 * side by side.
 */
#include "support/decoder_bench.h"

#include <sstream>

#include "flic/flic_stream.h"
#include "flic/playback_state.h"
#include "pc/machine.h"
#include "pc/trace.h"
#include "support/run_fixture.h"
#include "video/row_output.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace fixture {

// Pixel (5, 2) is in plane 1 at byte 2 * 80 + 1 = 161.
uint8_t planar_pixel(const pc::Machine& m, int x, int y) { return m.vga.planes.at(x & 3, uint16_t(y * 80 + x / 4)); }

void fill_planar_page(pc::Machine& m, uint8_t colour) {
    // 16000 bytes a plane are 200 rows of 80 bytes.
    for (unsigned p = 0; p < 4; ++p)
        for (uint16_t a = 0; a < 16000; ++a) m.vga.planes.at(p, a) = colour;
}

std::vector<std::string> trace_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

namespace {
const char* const body_name = "BODY.BIN";
}

DecoderBench::DecoderBench(const flicw::Bytes& body, uint16_t frame_width, uint16_t frame_height, int16_t mode)
    : chunk_size_(int32_t(body.size())) {
    files_.put(body_name, body);
    reset_video_state();
    reset_row_output();
    reset_flic_stream();
    reset_playback_state();
    // The machine is handed a pointer to files_, so the bench must outlive its use of them.
    pc::install_machine(virtual_clock_config(), nullptr, nullptr, pc::Platform{&files_});
    set_video_mode(mode);
    attach_stream_buffer(AnimationBuffer.data, AnimationBuffer.size);
    if (!open_stream(body_name)) throw std::runtime_error("cannot open the chunk body");
    // The starting value from which consumed() measures.
    FlicStream.chunk_left = chunk_size_;
    PlaybackState.frame_width = frame_width;
    PlaybackState.frame_height = frame_height;
    // The last column is inclusive: 319 for a width of 320.
    PlaybackState.last_column = uint16_t(frame_width - 1);
    select_row_writer();
}

// The file set goes with the bench: its file is closed first.
DecoderBench::~DecoderBench() { close_stream(); }

void DecoderBench::run(void (*decoder)(), bool traced) {
    if (!traced) {
        decoder();
        return;
    }
    std::ostringstream text;
    {
        pc::Trace trace(text);
        // The trace is attached for the decoder call alone, and detached before the local object
        // goes out of scope.
        machine().trace = &trace;
        decoder();
        machine().trace = nullptr;
    }
    // Lines are appended, so several traced runs add up in order.
    std::vector<std::string> more = trace_lines(text.str());
    lines.insert(lines.end(), more.begin(), more.end());
}

pc::Machine& DecoderBench::machine() const { return pc::machine(); }

pc::Picture DecoderBench::picture() const {
    pc::Picture p;
    pc::render_picture(machine(), p);
    return p;
}

// With a body of 100 bytes and 30 left, the decoder consumed 70.
int32_t DecoderBench::consumed() const { return chunk_size_ - FlicStream.chunk_left; }

}  // namespace fixture
