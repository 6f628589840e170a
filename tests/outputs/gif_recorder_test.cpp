// The playback recording: centisecond delays that add up exactly over any
// run, frames that hold the adapter's pixels and colours, and a file that
// appears only when it is complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "host/cli/command_line.h"
#include "host/outputs/gif_recorder.h"
#include "host/formats/gif_timeline.h"
#include "host/formats/gif_writer.h"
#include "pc/clock/tick_clock.h"
#include "tools/flic_encoders.h"
#include "support/binary_run.h"
#include "support/gif_read.h"
#include "support/png_read.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- delays

struct TimingCase {
    const char* name;
    uint64_t start;
    std::vector<uint64_t> ends;    // PIT clocks
    std::vector<uint64_t> delays;  // centiseconds
};

class GifTimingTest : public testing::TestWithParam<TimingCase> {};

TEST_P(GifTimingTest, DelaysFollowTheRoundedEnds) {
    const TimingCase& c = GetParam();
    host::GifTimeline timeline(c.start);
    std::vector<uint64_t> delays;
    for (uint64_t end : c.ends) delays.push_back(timeline.delay_until(end));
    EXPECT_EQ(delays, c.delays);
    uint64_t total = std::accumulate(delays.begin(), delays.end(), uint64_t(0));
    EXPECT_EQ(total, host::pit_to_centiseconds(c.ends.back() - c.start));
}

constexpr uint64_t tick = pc::pit_per_tick;  // 5.4925 cs

INSTANTIATE_TEST_SUITE_P(Runs, GifTimingTest,
                         testing::Values(
                             // 5.49, 10.99, 16.48, 21.97 cs round to 5, 11, 16, 22.
                             TimingCase{"one_tick_frames", 0, {tick, 2 * tick, 3 * tick, 4 * tick}, {5, 6, 5, 6}},
                             TimingCase{"whole_seconds", 0, {pc::pit_hz, 2 * pc::pit_hz}, {100, 100}},
                             // Too brief to count: its time goes to the next picture.
                             TimingCase{"brief_picture_carried", 0, {100, 100 + tick}, {0, 6}},
                             TimingCase{
                                 "from_a_later_start", 1000000, {1000000 + 3 * tick, 1000000 + 6 * tick}, {16, 17}}),
                         [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// 1000 frames of 3 ticks (16.48 cs each): 16 or 17 each, and no drift.
TEST(GifTimingLongRunTest, NeverDrifts) {
    host::GifTimeline timeline(0);
    uint64_t total = 0;
    for (uint64_t i = 1; i <= 1000; ++i) {
        uint64_t delay = timeline.delay_until(i * 3 * tick);
        ASSERT_TRUE(delay == 16 || delay == 17) << "frame " << i << ": " << delay;
        total += delay;
    }
    EXPECT_EQ(total, 16478u);
}

using fixture::colours_of;
using fixture::read_gif;
using fixture::ReadGif;
using ReadFrame = fixture::ReadGifFrame;

pc::Picture test_picture(int w, int h, uint8_t seed) {
    pc::Picture p;
    p.width = w;
    p.height = h;
    for (int i = 0; i < w * h; ++i) p.pixels.push_back(uint8_t((i * 7 + seed) % 251));
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)};
    return p;
}

size_t files_in(const fs::path& dir) {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// ---------------------------------------------------------------- recorder

struct GifRecorderTest : testing::Test {
    fixture::TempDir dir;
    fs::path path = dir.file("play.gif");
};

TEST_F(GifRecorderTest, FramesHoldEachChangedPictureForItsTime) {
    pc::Picture a = test_picture(40, 30, 0);
    pc::Picture b = a;  // two pixels change
    b.pixels[5 * 40 + 10] = 250;
    b.pixels[7 * 40 + 12] = 249;
    pc::Picture c = b;  // the colours change, not the pixels
    c.palette[b.pixels[0]] = {9, 8, 7};

    host::GifRecorder recorder(path);
    recorder.playback_end(1);  // before the first frame end: no end
    recorder.frame_end({&a, 1000});
    recorder.frame_end({&a, 1000 + 3 * tick});  // unchanged: still the same frame
    recorder.frame_end({&b, 1000 + 6 * tick});
    recorder.frame_end({&c, 1000 + 9 * tick});
    recorder.playback_end(1000 + 10 * tick);
    recorder.frame_end({&b, 1000 + 12 * tick});  // after the end: not recorded
    EXPECT_FALSE(fs::exists(path));

    std::string failure;
    ASSERT_TRUE(recorder.finish(failure)) << failure;
    EXPECT_EQ(files_in(dir.path()), 1u);  // no temporary file left beside it

    ReadGif gif = read_gif(path);
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.width, 40);
    EXPECT_EQ(gif.height, 30);
    // 6, 9 and 10 ticks round to 33, 49 and 55 cs.
    EXPECT_EQ(gif.frames[0].delay_cs, 33u);
    EXPECT_EQ(gif.frames[1].delay_cs, 16u);
    EXPECT_EQ(gif.frames[2].delay_cs, 6u);
    EXPECT_EQ(gif.frames[0].screen, colours_of(a));
    EXPECT_EQ(gif.frames[1].screen, colours_of(b));
    EXPECT_EQ(gif.frames[2].screen, colours_of(c));
    // Only the rectangle of the two pixels is stored; a recoloured index
    // stores the rectangle of its pixels (index 0 at every 251st pixel:
    // (0,0), (11,6), (22,12), (33,18), (4,25)), with the new colours.
    EXPECT_EQ((std::vector<int>{gif.frames[1].left, gif.frames[1].top, gif.frames[1].width, gif.frames[1].height}),
              (std::vector<int>{10, 5, 3, 3}));
    EXPECT_FALSE(gif.frames[1].own_colours);
    EXPECT_EQ((std::vector<int>{gif.frames[2].left, gif.frames[2].top, gif.frames[2].width, gif.frames[2].height}),
              (std::vector<int>{0, 0, 34, 26}));
    EXPECT_TRUE(gif.frames[2].own_colours);
}

// A batch: the second file's pictures follow the first's last one at once,
// the time between the two playbacks (its marker file's close among it) left
// out; a file that played nothing in between changes nothing.
TEST_F(GifRecorderTest, ABatchGoesOnAcrossFilesWithoutTheGapBetween) {
    pc::Picture a = test_picture(16, 8, 0), b = test_picture(16, 8, 1), c = test_picture(16, 8, 2);
    host::GifRecorder recorder(path);
    const std::vector<std::string> args = {"X.FLC", "1"};
    recorder.file_start({0, 3, &args});
    recorder.frame_end({&a, 0});
    recorder.frame_end({&b, 3 * tick});
    recorder.playback_end(6 * tick);
    recorder.file_start({1, 3, &args});  // a missing file: its marker close only
    recorder.playback_end(7 * tick);
    recorder.file_start({2, 3, &args});
    recorder.playback_end(20 * tick);  // the marker's close: not an end
    recorder.frame_end({&c, 100 * tick});
    recorder.frame_end({&a, 103 * tick});
    recorder.playback_end(106 * tick);
    std::string failure;
    ASSERT_TRUE(recorder.finish(failure)) << failure;

    ReadGif gif = read_gif(path);
    ASSERT_EQ(gif.frames.size(), 4u);
    std::vector<uint64_t> delays;
    for (const ReadFrame& f : gif.frames) delays.push_back(f.delay_cs);
    // 3, 6, 9 and 12 ticks of playback: 16, 33, 49 and 66 cs.
    EXPECT_EQ(delays, (std::vector<uint64_t>{16, 17, 16, 17}));
    EXPECT_EQ(gif.frames[2].screen, colours_of(c));
    EXPECT_EQ(gif.frames[3].screen, colours_of(a));
}

TEST_F(GifRecorderTest, PictureLongerThanTheFormatsDelayContinuesInRepeats) {
    host::GifWriter writer(path);
    pc::Picture p = test_picture(8, 8, 1);
    ASSERT_TRUE(writer.add(p, 70000));
    std::string error;
    ASSERT_TRUE(writer.finish(error)) << error;
    ReadGif gif = read_gif(path);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delay_cs, 65535u);
    EXPECT_EQ(gif.frames[1].delay_cs, 70000u - 65535u);
    EXPECT_EQ(gif.frames[1].screen, colours_of(p));
}

// Colours of their own, then the first picture's again (giflib kept the
// frame's own colours unfreed then: a leak the sanitizer build reports).
TEST_F(GifRecorderTest, ColoursOfTheirOwnThenTheFirstOnesAgain) {
    host::GifWriter writer(path);
    pc::Picture a = test_picture(8, 8, 1), b = a;
    b.palette[3] = {9, 9, 9};
    for (const pc::Picture* p : {&a, &b, &a, &b, &a}) ASSERT_TRUE(writer.add(*p, 10));
    std::string error;
    ASSERT_TRUE(writer.finish(error)) << error;
    ReadGif gif = read_gif(path);
    ASSERT_EQ(gif.frames.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(gif.frames[i].screen, colours_of(i % 2 ? b : a)) << "frame " << i;
}

struct PaceCase {
    const char* name;
    // Frame ends: a picture (0: a, 1: b, 2: c), its PC time and whether
    // the animation had drawn by then; then the playback's end.
    struct End {
        int picture;
        uint64_t pit;
        bool drawn = true;
    };
    std::vector<End> ends;
    uint64_t playback_end;
    std::vector<int> frames;  // the pictures of the GIF's frames
    std::vector<uint64_t> delays;
    bool hint;
};

class GifPaceTest : public testing::TestWithParam<PaceCase> {};

// Which pictures a run's frame ends become, and for how long: in PC time
// while it passes, 2 cs a frame end where the frames pass none, and
// nothing of the mode set's black before the animation drew.
TEST_P(GifPaceTest, FramesAndDelays) {
    const PaceCase& c = GetParam();
    fixture::TempDir dir;
    const fs::path path = dir.file("pace.gif");
    pc::Picture pictures[3] = {test_picture(8, 8, 1), test_picture(8, 8, 2), test_picture(8, 8, 3)};
    host::GifRecorder recorder(path);
    uint32_t number = 0;
    for (const PaceCase::End& end : c.ends) recorder.frame_end({&pictures[end.picture], end.pit, ++number, end.drawn});
    recorder.playback_end(c.playback_end);
    std::string failure;
    ASSERT_TRUE(recorder.finish(failure)) << failure;
    EXPECT_EQ(!recorder.hints().empty(), c.hint);

    ReadGif gif = read_gif(path);
    ASSERT_EQ(gif.frames.size(), c.frames.size());
    std::vector<uint64_t> delays;
    for (size_t i = 0; i < gif.frames.size(); ++i) {
        EXPECT_EQ(gif.frames[i].screen, colours_of(pictures[c.frames[i]])) << "frame " << i;
        delays.push_back(gif.frames[i].delay_cs);
    }
    EXPECT_EQ(delays, c.delays);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GifPaceTest,
    testing::Values(
        PaceCase{"timed", {{0, 0}, {1, 3 * tick}, {2, 6 * tick}}, 9 * tick, {0, 1, 2}, {16, 17, 16}, false},
        // Frame ends before the animation drew show the mode set's black;
        // the delays still round from the first frame end.
        PaceCase{"before_the_animation_drew",
                 {{2, 0, false}, {0, 3 * tick}, {1, 6 * tick}},
                 9 * tick,
                 {0, 1},
                 {17, 16},
                 false},
        // Frames that wait 0 ticks: 2 cs for each frame end's picture.
        PaceCase{"no_time_passes", {{0, 50}, {0, 50}, {1, 50}, {2, 50}}, 50, {0, 1, 2}, {4, 2, 2}, true},
        PaceCase{"a_still_in_no_time", {{0, 50}}, 50, {0}, {2}, true},
        // An animation that never drew: the black it showed, for its time.
        PaceCase{"never_drew", {{2, 0, false}, {2, 3 * tick, false}}, 6 * tick, {2}, {33}, false},
        PaceCase{"a_still_for_its_time", {{0, 50}, {0, 50 + tick}}, 50 + 2 * tick, {0}, {11}, false},
        // Once the frames passed time a brief picture is not seen: its
        // time goes to the next.
        PaceCase{"timed_then_a_brief_picture", {{0, 0}, {1, tick}, {2, tick + 10}}, 2 * tick, {0, 2}, {5, 6}, false}),
    [](const testing::TestParamInfo<PaceCase>& info) { return std::string(info.param.name); });

TEST_F(GifRecorderTest, NothingPlayedLeavesNoFile) {
    host::GifRecorder recorder(path);
    std::string failure;
    EXPECT_FALSE(recorder.finish(failure));
    EXPECT_NE(failure.find("play.gif not written: "), std::string::npos) << failure;
    EXPECT_EQ(files_in(dir.path()), 0u);
}

// ---------------------------------------------------------------- the command

// flicplay with `options` on a copy of the shared sample `sample`, named
// `name`, COUNT 1, in `dir`; its exit status.
int play_sample(const fixture::TempDir& dir, const std::string& sample, const std::string& name,
                std::vector<std::string> options) {
    fs::copy_file(fs::path(fixture::shared_samples_dir()) / sample, dir.file(name));
    dir.write("CHUNK.NFO", std::string("CHUNK\r\n"));
    std::vector<std::string> args = {"flicplay", "--clock=virtual", "--display=none", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {name, "1"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    fixture::ScopedCurrentDirectory cd(dir.path());
    return host::flicplay_main(int(args.size()), argv.data());
}

// The real animation under the virtual clock: 27 frame ends of 171 ms,
// that is 3 ticks each, to the close. The first is a prefix chunk's, whose
// picture is the mode set's black: the GIF opens on the second, the first
// picture the animation drew, as --frames wrote it.
TEST(GifRecordingCommandTest, RecordsThePlaybackInVirtualTimeFromTheFirstDrawnPicture) {
    FLICPLAY_NEED_SAMPLES();
    fixture::TempDir dir;
    ASSERT_EQ(play_sample(dir, "real/pillow_2422.flc", "A.FLC",
                          {"--record=" + dir.file("out.gif").string(), "--frames=" + dir.file("frames").string()}),
              0);

    ReadGif gif = read_gif(dir.file("out.gif"));
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_EQ(gif.width, 320);
    EXPECT_EQ(gif.height, 200);
    EXPECT_EQ(gif.loop, 0);  // for ever, as ffmpeg's
    EXPECT_LE(gif.frames.size(), 26u);
    uint64_t total = 0;
    for (const ReadFrame& f : gif.frames) total += f.delay_cs;
    EXPECT_EQ(total, host::pit_to_centiseconds(27 * 3 * tick) - host::pit_to_centiseconds(3 * tick));
    const auto second = fixture::read_indexed_png(dir.file("frames/00002.png").string());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(gif.frames[0].screen, colours_of(*second));
}

// A pass of the real FLI under the virtual clock: 384 waits of one tick
// from the first frame end, 21.09 s. At the middle of each frame's tick the
// GIF shows what --frames wrote for that frame end.
TEST(GifRecordingCommandTest, APassOfTheRealFliLastsItsPacingAndShowsEachFrame) {
    FLICPLAY_NEED_SAMPLES();
    fixture::TempDir dir;
    ASSERT_EQ(play_sample(dir, "real/pillow_a.fli", "A.FLI",
                          {"--record=" + dir.file("out.gif").string(), "--frames=" + dir.file("frames").string()}),
              0);

    ReadGif gif = read_gif(dir.file("out.gif"));
    ASSERT_FALSE(gif.frames.empty());
    uint64_t total_cs = 0;
    for (const ReadFrame& f : gif.frames) total_cs += f.delay_cs;
    EXPECT_NEAR(double(total_cs) / 100, 384.0 * pc::pit_per_tick / pc::pit_hz, 0.05);

    const size_t frame_ends = files_in(dir.file("frames"));
    ASSERT_EQ(frame_ends, 384u);
    size_t shown = 0;  // the GIF frame on screen
    uint64_t shown_until = gif.frames[0].delay_cs;
    for (size_t i = 1; i <= frame_ends; ++i) {
        // Frame end i comes (i - 1) ticks after the first; look half a tick on.
        const double at_cs = (double(i) - 0.5) * pc::pit_per_tick / pc::pit_hz * 100;
        while (double(shown_until) <= at_cs && shown + 1 < gif.frames.size())
            shown_until += gif.frames[++shown].delay_cs;
        char name[32];
        std::snprintf(name, sizeof name, "frames/%05zu.png", i);
        auto picture = fixture::read_indexed_png(dir.file(name).string());
        ASSERT_TRUE(picture.has_value()) << name;
        ASSERT_EQ(gif.frames[shown].screen, colours_of(*picture)) << "frame end " << i;
    }
}

}  // namespace

namespace {

// ffmpeg's GIF of `file` (its defaults, as `ffmpeg -i FILE out.gif`), or
// nullopt when ffmpeg is missing or writes none for it.
std::optional<uintmax_t> ffmpeg_gif_size(const std::string& file, const fs::path& out) {
    const std::string command = "ffmpeg -nostdin -v quiet -y -i " + fixture::shell_quote(file) + " -f gif " +
                                fixture::shell_quote(out.string()) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0 || !fs::exists(out) || fs::file_size(out) == 0) return std::nullopt;
    return fs::file_size(out);
}

class RealSampleGif : public testing::TestWithParam<std::string> {};

// Every real sample converts, repeats for ever, and is no larger than
// ffmpeg's GIF of it wherever ffmpeg writes one (it writes none for the
// files whose frames wait 0 ticks; ours shows each frame end for 2 cs).
TEST_P(RealSampleGif, ConvertsLoopsAndIsNoLargerThanFfmpegs) {
    FLICPLAY_NEED_SAMPLES();
    fixture::TempDir dir;
    fs::copy_file(GetParam(), dir.file("ANIM.FLI"));
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    const fixture::BinaryRun run =
        fixture::run_binary(dir.path(), "--display=none --clock=virtual --record=out.gif ANIM.FLI 1");
    ASSERT_EQ(run.status, 0) << run.err;
    const ReadGif gif = read_gif(dir.file("out.gif"));
    EXPECT_EQ(gif.loop, 0);
    ASSERT_FALSE(gif.frames.empty());
    const bool per_frame_end = run.err.find("each frame end's picture for 2 cs") != std::string::npos;
    for (const ReadFrame& f : gif.frames) {
        if (per_frame_end) {
            EXPECT_EQ(f.delay_cs % 2, 0u);
        }
        EXPECT_GE(f.delay_cs, 2u);
    }
    if (auto theirs = ffmpeg_gif_size(GetParam(), dir.file("ffmpeg.gif"))) {
        EXPECT_LE(fs::file_size(dir.file("out.gif")), *theirs);
    }
}

INSTANTIATE_TEST_SUITE_P(Shared, RealSampleGif, testing::ValuesIn(fixture::sample_files_under("real")),
                         [](const auto& info) { return fixture::sample_test_name(info.param); });

// A still whose one frame waits 0 ticks: a GIF of one picture for 2 cs,
// with the hint, where there used to be no GIF and status 3.
TEST(GifRecordingCommandTest, AStillThatWaitsNoTimeStillGivesAGif) {
    fixture::TempDir dir;
    flicw::FlicFile still;
    still.header.magic = flicw::fli_magic;
    still.header.speed = 0;
    flicw::Bytes pixels(320 * 200, 7);
    still.add_frame(flicw::frame(
        {flicw::color_256_full(std::vector<flicw::Rgb>(256, {200, 10, 10})), flicw::byte_run(pixels, 320, 200)}));
    still.write(dir.file("STILL.FLI").string());
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    const fixture::BinaryRun run =
        fixture::run_binary(dir.path(), "--display=none --clock=virtual --record=still.gif STILL.FLI 1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("the frames wait 0 ticks, so still.gif shows each frame end's picture for 2 cs"),
              std::string::npos)
        << run.err;
    const ReadGif gif = read_gif(dir.file("still.gif"));
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].delay_cs % 2, 0u);
    // 8-bit colours on the DAC's 6 bits.
    EXPECT_EQ(gif.frames[0].screen[0],
              (pc::Rgb{pc::dac_to_8bit(200 >> 2), pc::dac_to_8bit(10 >> 2), pc::dac_to_8bit(10 >> 2)}));
    // --quiet keeps the hint back, not the GIF.
    const fixture::BinaryRun quiet =
        fixture::run_binary(dir.path(), "--display=none --clock=virtual --quiet --record=still.gif STILL.FLI 1");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
