// --timeline=FILE.ffconcat beside --frames=DIR: ffmpeg's concat list of
// the pictures with each one's duration in PC time; and the hint about
// numbered pictures an earlier run left in a reused folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/formats/concat_timeline.h"
#include "pc/clock/tick_clock.h"
#include "support/binary_run.h"
#include "support/run_fixture.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
// PIT clocks in one timer tick, about 54.925 ms. The timeline takes its times in PIT clocks, so
// the tests build them as multiples of this.
constexpr uint64_t tick = pc::pit_per_tick;

// getline drops each newline and gives no empty line after a final one, so the line counts checked
// below are exact.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string text_of(const fs::path& path) {
    const flicw::Bytes bytes = fixture::read_file(path.string());
    return std::string(bytes.begin(), bytes.end());
}

// 1000 pictures of one tick each: every duration is 54925 or 54926 us and
// they add up to the whole, rounded once.
TEST(ConcatTimeline, DurationsNeverDrift) {
    host::ConcatTimeline timeline;
    // The times start at 5000, not 0, so a duration passes only if it is a difference between two
    // times.
    for (uint32_t i = 0; i < 1000; ++i) timeline.picture("p.png", 5000 + i * tick);
    // Each picture lasts until the next one starts; the last has no successor, so end() supplies
    // the 1001st time.
    timeline.end(5000 + 1000 * tick);
    uint64_t total_us = 0;
    for (const std::string& line : lines_of(timeline.text(""))) {
        unsigned long long s = 0, us = 0;
        // Only duration lines yield both numbers; the header and the file lines are skipped. The
        // fraction has six digits, so it reads directly as microseconds: "duration 0.054925" gives
        // s = 0, us = 54925.
        if (std::sscanf(line.c_str(), "duration %llu.%6llu", &s, &us) != 2) continue;
        ASSERT_EQ(s, 0u);
        ASSERT_TRUE(us == 54925 || us == 54926) << line;
        total_us += us;
    }
    // A tick is about 54925.4 us. Rounding each duration by itself would give 54925 every time and
    // end some 400 us short after 1000 pictures.
    EXPECT_EQ(total_us, host::pit_to_microseconds(1000 * tick));
}

TEST(ConcatTimeline, ListsEachPictureThenTheLastAgainWithoutADuration) {
    host::ConcatTimeline timeline;
    timeline.picture("00001.png", 0);
    timeline.picture("00002.png", pc::pit_hz);  // 1 s later
    timeline.end(pc::pit_hz + pc::pit_hz / 2);
    // The last picture is named twice because ffmpeg's concat reader is known not to honour a
    // duration on the final entry; the repeat gives 0.500000 something to run up to.
    EXPECT_EQ(timeline.text("out/frames"),
              "ffconcat version 1.0\n"
              "file 'out/frames/00001.png'\nduration 1.000000\n"
              "file 'out/frames/00002.png'\nduration 0.500000\n"
              "file 'out/frames/00002.png'\n");
}

TEST(ConcatTimeline, AQuoteInANameIsClosedEscapedAndReopened) {
    // A backslash means nothing inside single quotes, so the quoting has to close, add \' and open
    // again. A space, as in the next case, needs only the quotes.
    EXPECT_EQ(host::concat_quoted("it's/00001.png"), "'it'\\''s/00001.png'");
    EXPECT_EQ(host::concat_quoted("a b/00001.png"), "'a b/00001.png'");
}

// ---------------------------------------------------------------- the command

struct TimelineRun : testing::Test {
    // gtest builds a new fixture object for each test, so no test sees another's files.
    fixture::TempDir dir;
    // 6 frames of 110 ms, that is 2 ticks each.
    void SetUp() override {
        flicw::write_file(dir.file("A.FLC").string(), fixture::empty_frames_flic(flicw::flc_magic, 6, 110));
        dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    }
    // The virtual clock keeps the durations independent of the host's speed. Paths in the options
    // are relative to the temporary folder, where the tests look for the output.
    fixture::BinaryRun play(const std::string& options) {
        return fixture::run_binary(dir.path(), "--display=none --clock=virtual " + options + " A.FLC 1");
    }
};

TEST_F(TimelineRun, EachPictureLastsItsPcTimeAndFfmpegReadsIt) {
    // Only out is made here; out/frames is left to the program.
    fs::create_directories(dir.file("out"));
    const fixture::BinaryRun run = play("--frames=out/frames --timeline=out/list.ffconcat");
    ASSERT_EQ(run.status, 0) << run.err;
    // The pictures lie below the list's own folder, so their names need no ".." and the hint about
    // -safe 0 must stay away.
    EXPECT_EQ(run.err.find("-safe 0"), std::string::npos) << run.err;
    const std::vector<std::string> list = lines_of(text_of(dir.file("out/list.ffconcat")));
    // Counts every entry, so the checks below also require that the folder holds nothing but
    // pictures.
    const size_t pictures = size_t(std::distance(fs::directory_iterator(dir.file("out/frames")), {}));
    ASSERT_GE(pictures, 6u);
    // The header, two lines a picture, and the last picture's name again: 6 pictures make 14
    // lines.
    ASSERT_EQ(list.size(), 1 + 2 * pictures + 1);
    EXPECT_EQ(list[0], "ffconcat version 1.0");
    EXPECT_EQ(list[1], "file 'frames/00001.png'");
    for (size_t i = 0; i < pictures; ++i) {
        char file[64];
        std::snprintf(file, sizeof file, "file 'frames/%05zu.png'", i + 1);
        EXPECT_EQ(list[1 + 2 * i], file);
        // Every frame end waits its 2 ticks, 109.8508 ms: 109.850 or 109.851.
        EXPECT_TRUE(list[2 + 2 * i] == "duration 0.109850" || list[2 + 2 * i] == "duration 0.109851")
            << list[2 + 2 * i];
    }
    EXPECT_EQ(list.back(), list[list.size() - 3]);

    // ffmpeg reads it: one packet per line, each picture where the list
    // puts it, to its 1/25 s.
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffprobe";
    // The cd makes both the list's path and probe.txt relative to the temporary folder. The names
    // inside the list are resolved from the list's folder instead.
    const std::string command = "cd " + fixture::shell_quote(dir.path().string()) +
                                " && ffprobe -v error -f concat -i out/list.ffconcat -show_entries packet=pts_time "
                                "-of csv=p=0 > probe.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<std::string> times = lines_of(text_of(dir.file("probe.txt")));
    // One packet more than there are pictures, for the repeated last entry.
    ASSERT_EQ(times.size(), pictures + 1);
    for (size_t i = 0; i < times.size(); ++i) {
        // Packet i starts after i pictures of 2 ticks: packet 6 at about 0.659 s. The tolerance is
        // one 1/25 s step, plus a microsecond for the list's rounding.
        const double ours = double(i) * 2 * double(tick) / double(pc::pit_hz);
        EXPECT_NEAR(std::stod(times[i]), ours, 0.04 + 1e-6) << "packet " << i;
    }
}

TEST_F(TimelineRun, FramesOutsideTheListsFolderNeedSafeZero) {
    // lists and frames are siblings, so the list can reach the pictures only through "..", which
    // ffmpeg's safe mode rejects.
    fs::create_directories(dir.file("lists"));
    const fixture::BinaryRun run = play("--frames=frames --timeline=lists/list.ffconcat");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("lists/list.ffconcat names the pictures as ../frames/...: ffmpeg reads it with -safe 0"),
              std::string::npos)
        << run.err;
}

struct TimelineMistake {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* options;
    const char* says;
};

class TimelineMistakes : public testing::TestWithParam<TimelineMistake> {};

// Found before the run (status 2), and nothing is written.
TEST_P(TimelineMistakes, AreRefusedBeforeTheRun) {
    fixture::TempDir dir;
    flicw::write_file(dir.file("A.FLC").string(), fixture::empty_frames_flic(flicw::flc_magic, 3, 110));
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    const fixture::BinaryRun run = fixture::run_binary(
        dir.path(), std::string("--display=none --clock=virtual ") + GetParam().options + " A.FLC 1");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir.file("frames/00001.png")));
}

// The third row names a picture that does not exist yet, so the refusal has to come from the name
// alone, not from finding a file.
INSTANTIATE_TEST_SUITE_P(
    Table, TimelineMistakes,
    testing::Values(TimelineMistake{"without_frames", "--timeline=list.ffconcat", "--timeline: goes with --frames"},
                    TimelineMistake{"over_the_animation", "--frames=frames --timeline=A.FLC",
                                    "--timeline would overwrite the animation A.FLC"},
                    TimelineMistake{"over_a_picture_of_the_frames", "--frames=frames --timeline=frames/00002.png",
                                    "a file --frames writes"},
                    TimelineMistake{"over_the_marker", "--frames=frames --timeline=CHUNK.NFO",
                                    "would overwrite the marker file"}),
    [](const testing::TestParamInfo<TimelineMistake>& info) { return std::string(info.param.name); });

struct LeftOver {
    const char* name;
    std::vector<int> earlier;  // numbers of the pictures there before the run
    const char* hint;          // "" for none
};

class ReusedFramesFolder : public testing::TestWithParam<LeftOver> {};

// A run of 6 frame ends into a folder an earlier run wrote.
TEST_P(ReusedFramesFolder, NamesThePicturesBeyondThisRunsLast) {
    fixture::TempDir dir;
    flicw::write_file(dir.file("A.FLC").string(), fixture::empty_frames_flic(flicw::flc_magic, 6, 110));
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    fs::create_directories(dir.file("frames"));
    for (int n : GetParam().earlier) {
        char name[32];
        // Five digits, as the program numbers its own pictures: 7 becomes frames/00007.png. The
        // contents are not a PNG; the run must succeed all the same.
        std::snprintf(name, sizeof name, "frames/%05d.png", n);
        dir.write(name, std::string("old"));
    }
    const fixture::BinaryRun run =
        fixture::run_binary(dir.path(), "--display=none --clock=virtual --frames=frames A.FLC 1");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string hint = GetParam().hint;
    if (hint.empty()) {
        // Looks for the words common to all the hints, so a hint of any form fails the row.
        EXPECT_EQ(run.err.find("earlier run"), std::string::npos) << run.err;
    } else {
        // The prefix and the newline pin both ends of the message, so a hint that named further
        // pictures would not match.
        EXPECT_NE(run.err.find("flicplay: " + hint + "\n"), std::string::npos) << run.err;
    }
    // A second run into the same folder: --quiet must leave stderr empty, whatever the first run
    // had to say.
    const fixture::BinaryRun quiet =
        fixture::run_binary(dir.path(), "--display=none --clock=virtual --quiet --frames=frames A.FLC 1");
    EXPECT_EQ(quiet.err, "");
}

// The run writes 00001 to 00006, so earlier numbers up to 6 are never named. An unbroken 7 to 10
// is given as a range; 7, 9 and 12 also need the count 3, since the range alone would suggest six
// pictures.
INSTANTIATE_TEST_SUITE_P(
    Table, ReusedFramesFolder,
    testing::Values(LeftOver{"none_beyond", {1, 2, 3}, ""},
                    LeftOver{"one", {1, 7}, "frames holds 00007.png from an earlier run"},
                    LeftOver{"two", {7, 8}, "frames holds 00007.png and 00008.png from an earlier run"},
                    LeftOver{"a_run", {1, 2, 7, 8, 9, 10}, "frames holds 00007.png … 00010.png from an earlier run"},
                    LeftOver{"with_gaps",
                             {7, 9, 12},
                             "frames holds 3 numbered pictures, 00007.png … 00012.png, from an earlier run"}),
    [](const testing::TestParamInfo<LeftOver>& info) { return std::string(info.param.name); });

}  // namespace
