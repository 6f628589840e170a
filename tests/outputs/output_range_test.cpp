// --from and --to: each output of a stretch of the run is the matching
// slice of what it writes for the whole run: the same hash lines (with
// their frame numbers), the same PNG files under the same numbers, the
// snapshot of the stretch's last frame end, and a GIF whose pictures and
// delays are the whole run's GIF over the same span of PC time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/entry.h"
#include "host/cli/options.h"
#include "host/formats/gif_timeline.h"
#include "host/outputs/output_list.h"
#include "host/session/session_host.h"
#include "pc/clock/tick_clock.h"
#include "pc/platform/memory_files.h"
#include "pc/platform/stand_in_doors.h"
#include "support/gif_read.h"
#include "support/png_read.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "tools/demo_animation.h"

namespace {

namespace fs = std::filesystem;

// Keeps the PC time of every frame end, as the outputs were handed it.
struct FrameTimes final : host::Output {
    std::vector<uint64_t> pits;
    std::optional<uint64_t> end;
    std::string path() const override { return ""; }
    bool prepare(std::string&) override { return true; }
    void frame_end(const host::FrameEnd& f) override { pits.push_back(f.pit); }
    void playback_end(uint64_t pit) override {
        if (!end && !pits.empty()) end = pit;
    }
    bool finish(std::string&) override { return true; }
    void discard() override {}
};

struct Written {
    fs::path dir;
    std::vector<uint64_t> pits;
    uint64_t end_pit = 0;
    uint32_t frame_ends = 0;  // the run's, in or out of the stretch
};

// One run of the program on `flic` (COUNT 2, virtual clock) with every
// output in `dir`, limited to [from, to] when given.
Written run_outputs(const flicw::Bytes& flic, const fs::path& dir, std::optional<host::FramePoint> from,
                    std::optional<host::FramePoint> to, bool stop_after) {
    host::Options o;
    o.clock = pc::ClockKind::virtual_time;
    o.display = host::DisplayKind::none;
    o.quiet = true;
    o.frames_dir = (dir / "frames").string();
    o.hash_path = (dir / "hash.md5").string();
    o.record_path = (dir / "record.gif").string();
    o.snapshot_path = (dir / "snapshot.png").string();
    o.program_args = {"ANIM.FLC", "2"};
    o.from = from;
    o.to = to;
    host::OutputList outputs = host::make_outputs(o);
    auto times = std::make_unique<FrameTimes>();
    FrameTimes* seen = times.get();
    outputs.add(std::move(times));
    std::string problem;
    EXPECT_TRUE(outputs.prepare(problem)) << problem;
    outputs.begin({false});
    pc::MemoryFiles files;
    files.put("CHUNK.NFO", std::string_view("CHUNK\r\n"));
    files.put("ANIM.FLC", flic);
    pc::Config config;
    config.clock = o.clock;
    host::SessionHost session(o, nullptr, &outputs, nullptr);
    if (stop_after) session.end_after_outputs_range();
    try {
        run_program({"C:\\FLICPLAY.EXE", "ANIM.FLC", "2"}, config, &session, nullptr, {&files, nullptr, nullptr});
    } catch (const host::OutputsComplete&) {}
    for (const std::string& failure : outputs.finish()) ADD_FAILURE() << failure;
    return {dir, seen->pits, seen->end.value_or(0), session.frame_ends()};
}

std::vector<std::string> hash_lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The GIF as a screen per centisecond from its start: index of the frame shown.
std::vector<size_t> shown_by_centisecond(const fixture::ReadGif& gif) {
    std::vector<size_t> shown;
    for (size_t i = 0; i < gif.frames.size(); ++i) shown.insert(shown.end(), gif.frames[i].delay_cs, i);
    return shown;
}

struct RangeCase {
    std::string name;
    std::function<flicw::Bytes()> animation;
    // Frame ends, or fractions of the whole run's length in PC time with `by_time`.
    double from, to;
    bool by_time = false;
    bool stop_after = false;  // --display=none: the run ends after --to
};

class OutputRange : public testing::TestWithParam<RangeCase> {};

TEST_P(OutputRange, EveryOutputIsTheSliceOfTheWholeRunsOutput) {
    const RangeCase& c = GetParam();
    const flicw::Bytes flic = c.animation();
    if (flic.empty()) FLICPLAY_NEED_SAMPLES();
    fixture::TempDir dir;
    fs::create_directories(dir.file("full"));
    fs::create_directories(dir.file("part"));
    const Written full = run_outputs(flic, dir.file("full"), {}, {}, false);
    const auto total = uint32_t(full.pits.size());
    ASSERT_GE(total, 2u);

    host::FramePoint from, to;
    uint32_t first, last;  // the frame ends the stretch covers, 1-based
    if (c.by_time) {
        const uint64_t span = full.pits.back() - full.pits.front();
        from.pit = full.pits.front() + uint64_t(c.from * double(span));
        to.pit = full.pits.front() + uint64_t(c.to * double(span));
        first = 1;
        while (full.pits[first - 1] < *from.pit) ++first;
        last = first;
        while (last < total && full.pits[last] <= *to.pit) ++last;
    } else {
        first = from.frame_end = std::max(1u, uint32_t(c.from * total));
        last = to.frame_end = std::min(total, std::max(first, uint32_t(c.to * total)));
    }
    const Written part = run_outputs(flic, dir.file("part"), from, to, c.stop_after);
    SCOPED_TRACE("frame ends " + std::to_string(first) + " to " + std::to_string(last));

    // Hash lines: the header, then the whole run's lines of those frame ends.
    const std::vector<std::string> full_hash = hash_lines(dir.file("full") / "hash.md5");
    std::vector<std::string> expected;
    size_t header = 0;
    while (header < full_hash.size() && full_hash[header][0] == '#') expected.push_back(full_hash[header++]);
    for (uint32_t n = first; n <= last; ++n) expected.push_back(full_hash[header + n - 1]);
    EXPECT_EQ(hash_lines(dir.file("part") / "hash.md5"), expected);

    // The PNG files: those of the stretch, under the same numbers, byte for byte.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.file("part") / "frames"))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), last - first + 1);
    for (uint32_t n = first; n <= last; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%05u.png", n);
        ASSERT_EQ(names[n - first], name);
        EXPECT_EQ(bytes_of(dir.file("part") / "frames" / name), bytes_of(dir.file("full") / "frames" / name)) << name;
        if (n == last) {
            EXPECT_TRUE(fixture::read_indexed_png((dir.file("part") / "snapshot.png").string()) ==
                        fixture::read_indexed_png((dir.file("full") / "frames" / name).string()));
        }
    }

    // The GIF: over the stretch's span of PC time, the whole run's GIF
    // shows the same screens, centisecond by centisecond.
    const fixture::ReadGif whole = fixture::read_gif(dir.file("full") / "record.gif");
    const fixture::ReadGif slice = fixture::read_gif(dir.file("part") / "record.gif");
    const std::vector<size_t> whole_cs = shown_by_centisecond(whole), slice_cs = shown_by_centisecond(slice);
    const uint64_t begin_cs = host::pit_to_centiseconds(full.pits[first - 1] - full.pits[0]);
    const uint64_t end_pit = last < total ? full.pits[last] : full.end_pit;
    const uint64_t end_cs = host::pit_to_centiseconds(end_pit - full.pits[0]);
    ASSERT_EQ(slice_cs.size(), end_cs - begin_cs);
    // The whole GIF begins at the first picture the program drew, which
    // may come some frame ends in (before it the screen is the mode set's
    // black); it ends with the playback.
    const uint64_t whole_end_cs = host::pit_to_centiseconds(full.end_pit - full.pits[0]);
    ASSERT_GE(whole_end_cs, whole_cs.size());
    const uint64_t whole_begin_cs = whole_end_cs - whole_cs.size();
    ASSERT_GE(begin_cs, whole_begin_cs);
    for (size_t u = 0; u < slice_cs.size(); ++u) {
        ASSERT_TRUE(slice.frames[slice_cs[u]].screen == whole.frames[whole_cs[begin_cs - whole_begin_cs + u]].screen)
            << "centisecond " << u << " of the stretch";
    }
    if (c.stop_after && last < total) {
        // Ended after the frame end that closed the stretch, not at the run's end.
        EXPECT_EQ(part.frame_ends, last + 1);
    }
}

std::function<flicw::Bytes()> sample(const std::string& name) {
    return [name] {
        const std::string dir = fixture::shared_samples_dir();
        return fixture::samples_missing_reason().empty() ? fixture::read_file(dir + "/real/" + name) : flicw::Bytes{};
    };
}

const RangeCase range_cases[] = {
    {"demo_mid_pass", [] { return flicw::make_demo_flc(); }, 0.2, 0.3},
    {"demo_across_the_rewind", [] { return flicw::make_demo_flc(); }, 0.4, 0.6},
    {"demo_from_the_first", [] { return flicw::make_demo_flc(); }, 0.0, 0.1},
    {"demo_to_the_last", [] { return flicw::make_demo_flc(); }, 0.9, 1.0},
    {"demo_one_frame_end", [] { return flicw::make_demo_flc(); }, 0.5, 0.5},
    {"demo_fli_by_seconds", [] { return flicw::make_demo_fli(); }, 0.3, 0.7, true},
    {"demo_stopped_after_the_stretch", [] { return flicw::make_demo_flc(); }, 0.2, 0.4, false, true},
    {"pillow_a_across_the_rewind", sample("pillow_a.fli"), 0.3, 0.7},
    {"pillow_2422_by_seconds", sample("pillow_2422.flc"), 0.1, 0.8, true},
    {"pillow_a_second_pass_stopped_after", sample("pillow_a.fli"), 0.6, 0.8, false, true},
};

INSTANTIATE_TEST_SUITE_P(Stretches, OutputRange, testing::ValuesIn(range_cases),
                         [](const testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

}  // namespace
