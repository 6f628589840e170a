// How long a seek takes: a seek back replays the run from power-on to the
// frame end asked for, headless under the virtual clock; a seek ahead
// plays on to it the same way. Times, for the shared samples, the demo and
// a generated file of 20,000 full-screen frames (BYTE_RUN every tenth,
// DELTA_FLC between), each seek from a pause to the picture shown, through
// the session as the window drives it.
//
//   seek_latency [SAMPLES_DIR]
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "host/cli/options.h"
#include "host/outputs/output_list.h"
#include "host/seek/replayed_run.h"
#include "host/session/session_host.h"
#include "pc/platform/memory_files.h"
#include "pc/platform/stand_in_doors.h"
#include "tools/demo_animation.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

constexpr int W = 320;
constexpr int H = 200;

// A pattern that moves on each frame: every pixel changes at a BYTE_RUN
// frame, a band of rows between them.
flicw::Bytes picture(int n) {
    flicw::Bytes px(size_t(W) * H);
    const int key = n / 10 * 10;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) px[size_t(y) * W + size_t(x)] = uint8_t((x * 3 + y * 5 + key * 7) & 0xFF);
    const int band = (n % 10) * 20;
    for (int y = band; y < band + 20 && y < H; ++y)
        for (int x = 0; x < W; ++x) px[size_t(y) * W + size_t(x)] = uint8_t((x ^ y ^ n) & 0xFF);
    return px;
}

flicw::Bytes big_flic(uint16_t frames) {
    flicw::Header header;
    header.magic = flicw::flc_magic;
    header.speed = 55;  // a tick a frame: each wait is two tick reads
    std::vector<flicw::Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 5) & 0xFF)};
    flicw::Bytes body;
    uint32_t second_frame = 0;
    flicw::Bytes previous;
    for (int n = 0; n < frames; ++n) {
        std::vector<flicw::Chunk> chunks;
        if (n == 0) chunks.push_back(flicw::color_256_full(palette));
        flicw::Bytes next = picture(n);
        chunks.push_back(n % 10 == 0 ? flicw::byte_run(next, W, H) : flicw::delta_flc(previous, next, W, H));
        flicw::put(body, flicw::frame_bytes(flicw::frame(chunks)));
        if (n == 0) second_frame = uint32_t(128 + body.size());
        previous = std::move(next);
    }
    header.frames = frames;
    flicw::Bytes file = flicw::header_bytes(header, uint32_t(128 + body.size()), frames, 128, second_frame);
    file.resize(128);
    flicw::put(file, body);
    return file;
}

// Pauses at once, then at each hold asks for the next frame end and keeps
// how long the last seek took.
class SeekingDisplay final : public host::Display {
public:
    SeekingDisplay(std::vector<uint32_t> targets) : targets_(std::move(targets)) {}
    host::SessionHost* session = nullptr;
    std::vector<double> milliseconds;

    void show(const pc::Picture&) override {}
    void pump_input(host::InputSink& sink) override {
        if (!paused_) {
            paused_ = true;
            sink.key_typed('p');
            return;
        }
        // Not at a hold: on the way, or catching up (which a key would stop).
        if (!session->controls().paused || session->catching_up()) return;
        if (next_ > 0) milliseconds.push_back(double(session->last_seek_ns()) / 1e6);
        if (next_ < targets_.size()) {
            session->seek_to(targets_[next_++], true);
        } else if (next_++ == targets_.size()) {
            sink.quit_requested();
        }
    }
    void rest(int64_t) override {}

private:
    std::vector<uint32_t> targets_;
    size_t next_ = 0;
    bool paused_ = false;
};

void time_seeks(const std::string& name, const flicw::Bytes& flic, const std::vector<uint32_t>& targets) {
    pc::MemoryFiles files;
    files.put("CHUNK.NFO", std::string_view("CHUNK\r\n"));
    files.put("ANIM.FLC", flic);
    host::Options o;
    o.clock = pc::ClockKind::real;
    o.program_args = {"ANIM.FLC", "0"};  // until Esc: as many frame ends as asked for
    SeekingDisplay display(targets);
    host::OutputList none;
    host::SessionHost session(o, &display, &none, nullptr);
    display.session = &session;
    session.allow_seeking({});
    pc::Config config;
    pc::SteppedHostTime time;
    host::run_with_replays({"C:\\FLICPLAY.EXE", "ANIM.FLC", "0"}, config, session, nullptr, {&files, &time, nullptr});
    std::printf("%-40s", name.c_str());
    for (size_t i = 0; i < display.milliseconds.size(); ++i) {
        std::printf(" %s%u:%.1f", i % 2 ? "back to " : "ahead to ", targets[i], display.milliseconds[i]);
        if (i % 2) std::printf(";");
    }
    std::printf("\n");
}

// Pairs: ahead to T (played on from frame end 1 or the last target), then
// back to T - 1 (a replay from power-on of T - 1 frame ends).
std::vector<uint32_t> pairs(std::vector<uint32_t> ends) {
    std::vector<uint32_t> targets;
    for (uint32_t end : ends) {
        targets.push_back(end + 1);
        targets.push_back(end);
    }
    return targets;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string samples = argc > 1 ? argv[1] : "";
    std::printf("seek latency in ms (host time, from the request to the picture shown)\n");
    const std::vector<uint32_t> to_ten_thousand = pairs({100, 1000, 5000, 10000});
    time_seeks("demo.flc", flicw::make_demo_flc(), to_ten_thousand);
    time_seeks("demo.fli", flicw::make_demo_fli(), to_ten_thousand);
    if (!samples.empty() && std::filesystem::is_directory(samples)) {
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::directory_iterator(samples))
            if (entry.is_regular_file()) paths.push_back(entry.path().string());
        std::sort(paths.begin(), paths.end());
        for (const std::string& path : paths) {
            std::FILE* f = std::fopen(path.c_str(), "rb");
            flicw::Bytes bytes;
            for (int c; f && (c = std::fgetc(f)) != EOF;) bytes.push_back(uint8_t(c));
            if (f) std::fclose(f);
            time_seeks(std::filesystem::path(path).filename().string(), bytes, to_ten_thousand);
        }
    }
    time_seeks("generated 20000 frames (BYTE_RUN, DELTA_FLC)", big_flic(20000),
               pairs({100, 1000, 5000, 10000, 15000, 19999}));
    return 0;
}
