// --speed scales the file's own pacing against host time. These tests time
// passes on the host's clock, so they run alone (RUN_SERIAL) and compare
// two runs of this process with each other, never with a number of
// seconds: each pass is timed from its first frame end to its last, which
// leaves start-up and the end of the run out.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/entry.h"
#include "host/outputs/output_list.h"
#include "host/platform/posix_time.h"
#include "host/session/session_host.h"
#include "pc/platform/memory_files.h"
#include "support/run_fixture.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

class FrameEndTimes final : public host::Output {
public:
    explicit FrameEndTimes(std::vector<std::chrono::steady_clock::time_point>& times) : times_(times) {}
    std::string path() const override { return {}; }
    bool prepare(std::string&) override { return true; }
    void frame_end(const host::FrameEnd&) override { times_.push_back(std::chrono::steady_clock::now()); }
    bool finish(std::string&) override { return true; }
    void discard() override {}

private:
    std::vector<std::chrono::steady_clock::time_point>& times_;
};

// Host seconds from the first frame end to the last of one pass of
// `animation` at `speed`, under the real clock.
double pass_seconds(const flicw::Bytes& animation, double speed) {
    pc::MemoryFiles files;
    files.put("CHUNK.NFO", "CHUNK\r\n");
    files.put("ANIM.FLC", animation);
    host::PosixTime time;  // the host's own clock: the pacing is what is timed
    host::Options options;
    options.quiet = true;
    options.speed = speed;
    std::vector<std::chrono::steady_clock::time_point> ends;
    host::OutputList outputs;
    outputs.add(std::make_unique<FrameEndTimes>(ends));
    host::SessionHost session(options, nullptr, &outputs, nullptr);
    pc::Config config;  // the real clock, from a tick boundary
    config.clock_start_given = true;
    config.clock_start_ticks = 0;
    EXPECT_EQ(run_program({"FLICPLAY.EXE", "ANIM.FLC", "1"}, config, &session, nullptr, pc::Platform{&files, &time}),
              0);
    if (ends.size() < 2) {
        ADD_FAILURE() << ends.size() << " frame ends";
        return 0;
    }
    return std::chrono::duration<double>(ends.back() - ends.front()).count();
}

TEST(Speed, DoubleSpeedHalvesTheWallTimeOfAPass) {
    // 18 frames of 110 ms = 2 ticks each: 34 ticks from the first frame end
    // to the last, about 1.87 s at normal speed.
    const flicw::Bytes animation = fixture::empty_frames_flic(flicw::flc_magic, 18, 110);
    const double normal = pass_seconds(animation, 1);
    const double doubled = pass_seconds(animation, 2);
    EXPECT_NEAR(doubled / normal, 0.5, 0.025) << normal << " s at x1, " << doubled << " s at x2";
}

// Each frame loads the palette, which waits for a vertical retrace: at x8
// that lasts 8 microseconds of host time, and the host still wakes in time
// for it (it used to overshoot it again and again: seconds a frame).
TEST(Speed, EightTimesTheSpeedKeepsPaceThroughRetraceWaits) {
    flicw::FlicFile f;
    f.header.magic = flicw::flc_magic;
    f.header.speed = 70;  // one tick a frame
    for (int i = 0; i < 32; ++i) {
        std::vector<flicw::Rgb> palette(256, flicw::Rgb{uint8_t(i * 8), 0, uint8_t(255 - i * 8)});
        f.add_frame(flicw::frame({flicw::color_256_full(palette)}));
    }
    const double normal = pass_seconds(f.bytes(), 1);
    const double eightfold = pass_seconds(f.bytes(), 8);
    EXPECT_NEAR(eightfold / normal, 1.0 / 8, 0.1 / 8) << normal << " s at x1, " << eightfold << " s at x8";
}

}  // namespace
