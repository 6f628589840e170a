// The player: result codes, the frame and chunk walk, pacing on the tick
// count, Esc, and the mended cases (negative rests, empty passes).
#include <gtest/gtest.h>

#include <ostream>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "app/entry.h"
#include "flic/flic_stream.h"
#include "flic/frame_time.h"
#include "flic/frame_walk.h"
#include "flic/playback_state.h"
#include "flic/player.h"
#include "pc/bios/keyboard.h"
#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "pc/services.h"
#include "pc/trace.h"
#include "support/run_fixture.h"
#include "support/sample_files.h"
#include "tools/flic_encoders.h"
#include "video/row_output.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace {

using fixture::RunResult;
using fixture::RunSetup;
using flicw::Bytes;

// ---------------------------------------------------------------- helpers

// A COLOR_256 chunk that sets DAC register `reg` to (4, 8, 12) >> 2 = (1, 2, 3)
// plus `reg`: seen in the DAC only if the walk reached it at its place.
flicw::Chunk marker(uint8_t reg) {
    // COLOR_256 carries eight-bit components that lose two bits on the way to the DAC. Register 2
    // gives v = 8, so 12, 16, 20 are stored and 3, 4, 5 arrive. Only the low four bits of reg
    // count, which keeps the sums within a byte.
    const uint8_t v = uint8_t(4 * (reg & 0x0F));
    return flicw::color_256(
        {flicw::ColorPacket{reg, {flicw::Rgb{uint8_t(v + 4), uint8_t(v + 8), uint8_t(v + 12)}}, {}}});
}
std::array<uint8_t, 3> marker_dac(uint8_t reg) {
    const uint8_t v = uint8_t(reg & 0x0F);
    return {uint8_t(v + 1), uint8_t(v + 2), uint8_t(v + 3)};
}

using Dac = std::array<std::array<uint8_t, 3>, 256>;

// Runs the program and keeps the DAC as it stood when the animation was
// closed (the restore of the text mode reloads it afterwards).
struct PlayedRun {
    RunResult result;
    Dac dac{};
};

PlayedRun play(RunSetup setup) {
    PlayedRun out;
    auto previous = setup.on_service;
    setup.on_service = [&out, previous](pc::Machine& m, pc::Service s) {
        // Each close overwrites the copy, so the last one, the animation's, is what stays.
        if (s == pc::Service::dos_close) out.dac = m.vga.dac;
        if (previous) previous(m, s);
    };
    out.result = fixture::run(setup);
    return out;
}

RunSetup setup_for(const Bytes& flic, const std::string& count = "1") {
    RunSetup setup;
    setup.flic = flic;
    setup.args = {"ANIM.FLC", count};
    return setup;
}

// The tick-count waits in a trace: for each run of consecutive INT 1Ah
// lines, the first and the last count seen and the last midnight flag.
struct Wait {
    uint32_t first, last;
    bool midnight;
};
// Any other line ends a wait, so two waits must be parted by at least one other call in the trace,
// such as the keyboard check at a frame end. A frame time of 0 ticks leaves no line and no wait.
std::vector<Wait> waits(const RunResult& r) {
    static const std::regex tick(R"(^int1A 00 ticks -> cx:dx=([0-9A-F]{4}):([0-9A-F]{4}) al=([0-9A-F]{2}))");
    std::vector<Wait> out;
    bool in_wait = false;
    for (const std::string& line : r.lines) {
        std::smatch m;
        if (!std::regex_search(line, m, tick)) {
            in_wait = false;
            continue;
        }
        // The two halves are joined as text before the conversion: cx 0018 and dx 00B0 become
        // 001800B0h.
        const uint32_t ticks = uint32_t(std::stoul(m[1].str() + m[2].str(), nullptr, 16));
        const bool midnight = m[3].str() != "00";
        if (!in_wait) out.push_back({ticks, ticks, midnight});
        out.back().last = ticks;
        // Once seen in a wait the flag stays set, since INT 1Ah clears it on reading: al values of
        // 00, 01, 00 count as midnight.
        out.back().midnight = out.back().midnight || midnight;
        in_wait = true;
    }
    return out;
}

// ----------------------------------------------------------- result codes

// play_flic called on its own, on a PC in the given mode, on an in-memory
// file set; the trace covers only the call.
struct DirectCall {
    // Member order matters: trace writes to text, so text is declared before it and destroyed
    // after it. The machine keeps pointers to files and trace, which is why the destructor lets go
    // of both.
    pc::MemoryFiles files;
    std::ostringstream text;
    pc::Trace trace{text};

    explicit DirectCall(ModeNumber mode) {
        // Video, row, stream and playback state are globals, reset here so that a case does not
        // inherit what the one before left.
        reset_video_state();
        reset_row_output();
        reset_flic_stream();
        reset_playback_state();
        pc::install_machine(fixture::virtual_clock_config(), nullptr, nullptr, pc::Platform{&files});
        set_video_mode(mode);
        pc::machine().trace = &trace;
    }
    ~DirectCall() {
        pc::machine().trace = nullptr;
        pc::close_all_files(pc::machine().files);  // the file set goes with the call
    }

    std::string calls() {
        trace.flush();
        return text.str();
    }
};

struct ResultCase {
    const char* name;
    ModeNumber mode;
    // nullopt leaves the file out of the set, so the open fails; empty Bytes make a file that
    // opens and has no data.
    std::optional<Bytes> file;
    int16_t result;
    // What the trace must show: a DOS open, a DOS close, and the map mask write after the close.
    bool opened, closed, finished;
    bool from_samples = false;  // the file is one of the shared samples
};
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

Bytes with_magic(uint16_t magic, size_t length = 128) {
    flicw::FlicFile f;
    f.header.magic = magic;
    f.header.length = length;
    return f.bytes();
}

// A file that cannot be opened gives empty Bytes and no error. The suite's values call this while
// the tests are being registered, before any test body can look for the samples.
Bytes sample(const std::string& name) {
    std::ifstream in(fixture::shared_samples_dir() + "/" + name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ResultCodes : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultCodes, ResultAndFileHandling) {
    const ResultCase& c = GetParam();
    // Comes first: with the samples absent the file would be empty and the case would test
    // something else.
    if (c.from_samples) FLICPLAY_NEED_SAMPLES();
    DirectCall call(c.mode);
    if (c.file) call.files.put("ANIM.FLC", *c.file);
    const int16_t result = play_flic("ANIM.FLC", 1);
    const std::string t = call.calls();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(t.find("int21 3D") != std::string::npos, c.opened) << t;
    EXPECT_EQ(t.find("int21 3E") != std::string::npos, c.closed) << t;
    // finish_row_output: the map mask back to all planes, after the close.
    const size_t close = t.find("int21 3E");
    // The search starts at the close, so a map mask write made earlier, during drawing, does not
    // count.
    EXPECT_EQ(close != std::string::npos && t.find("out16 3C4 0F02", close) != std::string::npos, c.finished) << t;
}

// Result 0 covers both a played file and a mode without 256 colours, where the file is not even
// opened; 1 is a failed open, 2 a magic that is not accepted, after which the file is still
// closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultCodes,
    ::testing::Values(ResultCase{"not_256_colours", 3, fixture::empty_frames_flic(flicw::flc_magic, 1, 0), 0, false,
                                 false, false},
                      ResultCase{"missing_file", 20, std::nullopt, 1, true, false, false},
                      ResultCase{"wrong_magic", 20, with_magic(0xAF13), 2, true, true, false},
                      ResultCase{"packed_blob_named_flc", 20, sample("malformed/brickblaster_Intro_packed.flc"), 2,
                                 true, true, false, true},
                      ResultCase{"empty_file", 20, Bytes{}, 2, true, true, false},
                      ResultCase{"header_only_fli", 20, with_magic(flicw::fli_magic), 0, true, true, true},
                      ResultCase{"short_header_flc", 20, with_magic(flicw::flc_magic, 6), 0, true, true, true},
                      ResultCase{"real_flc", 20, sample("real/pillow_hopper.fli"), 0, true, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------- speed to ticks

struct SpeedCase {
    uint16_t magic;
    uint32_t speed;
    uint16_t ticks;
};

class SpeedConversion : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedConversion, TicksPerFrame) {
    EXPECT_EQ(ticks_for_speed(GetParam().magic, GetParam().speed), GetParam().ticks);
}

// FLC speeds are milliseconds divided by 55, rounded down and capped at 65535: 109 gives 1, 110
// gives 2, and 3604480 / 55 = 65536 is held at 65535. FLI speeds count 1/70 s and round down too:
// 7 gives 1, 8 gives 2.
INSTANTIATE_TEST_SUITE_P(Table, SpeedConversion,
                         ::testing::Values(SpeedCase{0xAF11, 0, 0}, SpeedCase{0xAF11, 3, 0}, SpeedCase{0xAF11, 4, 1},
                                           SpeedCase{0xAF11, 7, 1}, SpeedCase{0xAF11, 8, 2}, SpeedCase{0xAF11, 70, 18},
                                           SpeedCase{0xAF11, 65535, 17027}, SpeedCase{0xAF12, 0, 0},
                                           SpeedCase{0xAF12, 54, 0}, SpeedCase{0xAF12, 55, 1},
                                           SpeedCase{0xAF12, 109, 1}, SpeedCase{0xAF12, 110, 2},
                                           SpeedCase{0xAF12, 1000, 18}, SpeedCase{0xAF12, 3604479, 65535},
                                           SpeedCase{0xAF12, 3604480, 65535}, SpeedCase{0xAF12, 0xFFFFFFFF, 65535}),
                         [](const auto& info) {
                             return std::string(info.param.magic == 0xAF11 ? "fli" : "flc") + "_speed_" +
                                    std::to_string(info.param.speed);
                         });

// ------------------------------------------------------------------ pacing

struct PacingCase {
    const char* name;
    uint16_t magic;
    uint32_t speed;
    uint16_t frames;
    const char* count;
    // One wait per frame and pass when a frame lasts at least one tick: 4 frames in 3 passes make
    // 12.
    size_t waits;
    uint32_t ticks;
};
void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, EveryFrameEndWaitsItsTicksOnTheVirtualClock) {
    const PacingCase& c = GetParam();
    const RunResult r = fixture::run(setup_for(fixture::empty_frames_flic(c.magic, c.frames, c.speed), c.count));
    ASSERT_EQ(r.status, 0);
    const auto w = waits(r);
    ASSERT_EQ(w.size(), c.waits) << r.trace;
    uint32_t previous_end = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_EQ(w[i].last - w[i].first, c.ticks) << "wait " << i;
        if (i > 0) {
            EXPECT_EQ(w[i].first, previous_end) << "no time passes between waits";
        }
        previous_end = w[i].last;
    }
}

// 66000 ms takes more than 16 bits: 66000 / 55 = 1200 ticks, while the low word alone, 464, would
// give 8.
INSTANTIATE_TEST_SUITE_P(Cases, Pacing,
                         ::testing::Values(PacingCase{"fli_speed_70_three_passes", 0xAF11, 70, 4, "3", 12, 18},
                                           PacingCase{"flc_1000_ms", 0xAF12, 1000, 2, "1", 2, 18},
                                           PacingCase{"flc_speed_uses_its_high_word", 0xAF12, 66000, 1, "1", 1, 1200},
                                           PacingCase{"fli_speed_3_no_wait", 0xAF11, 3, 3, "2", 0, 0},
                                           PacingCase{"flc_54_ms_no_wait", 0xAF12, 54, 3, "1", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pacing, AWaitRunningAtMidnightEndsAtTheWrap) {
    RunSetup setup = setup_for(fixture::empty_frames_flic(0xAF11, 3, 70));
    // Five ticks are left before the wrap and the wait needs 18. At count 0 the unsigned
    // difference from the start is huge, so the wait ends early, and the next one runs from 0 to
    // 18.
    setup.config.clock_start_ticks = pc::ticks_per_day - 5;
    const RunResult r = fixture::run(setup);
    const auto w = waits(r);
    ASSERT_EQ(w.size(), 3u) << r.trace;
    EXPECT_GE(w[0].first, pc::ticks_per_day - 5);
    EXPECT_EQ(w[0].last, 0u) << "the count returns to 0 and the difference jumps high";
    EXPECT_TRUE(w[0].midnight);
    EXPECT_EQ(w[1].first, 0u);
    EXPECT_EQ(w[1].last, 18u);
    EXPECT_EQ(w[2].last - w[2].first, 18u);
}

// --------------------------------------------------------------------- Esc

struct EscCase {
    const char* name;
    std::vector<uint16_t> typed_at_start;
    bool esc_in_first_wait;
    uint32_t polls;  // frame ends walked
    uint32_t reads;  // keys taken
};
void PrintTo(const EscCase& c, std::ostream* os) { *os << c.name; }

class EscKey : public ::testing::TestWithParam<EscCase> {};

TEST_P(EscKey, EndsPlaybackAtTheEndOfItsFrame) {
    const EscCase& c = GetParam();
    // Speed 7 makes one tick per frame, so there is a wait to leave out or to interrupt, and count
    // "0" repeats the six frames until Esc.
    RunSetup setup = setup_for(fixture::empty_frames_flic(0xAF11, 6, 7), "0");
    for (uint16_t k : c.typed_at_start) setup.keys.push_back({0, k});
    if (c.esc_in_first_wait) {
        // `pushed` lives in the lambda, hence mutable, and lets Esc in only once. The first tick
        // read comes after the first frame's keyboard check, so Esc is not seen until the second.
        setup.on_service = [pushed = false](pc::Machine& m, pc::Service s) mutable {
            if (s == pc::Service::timer_get_ticks && !pushed) {
                m.keyboard.push(pc::keys::esc);
                pushed = true;
            }
        };
    }
    // A player that ignored Esc would run without end; the poll limit stops it, and cut_off tells.
    setup.stop_at_poll = 20;
    const RunResult r = fixture::run(setup);
    EXPECT_FALSE(r.cut_off);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.polls, c.polls) << r.trace;
    EXPECT_EQ(r.count("int16 00"), c.reads);
    // After Esc: no wait, no further frame; the file is closed at once.
    const auto key = r.lines_starting("int16 00 read -> ax=011B");
    ASSERT_EQ(key.size(), 1u);
    size_t at = 0;
    while (r.lines[at] != key[0]) ++at;
    EXPECT_EQ(r.lines[at + 1].rfind("int21 3E close", 0), 0u) << r.trace;
}

// One key is taken per frame end: space, then 0x1E61 (the letter a), then Esc, which makes three
// polls and three reads.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscKey,
    ::testing::Values(
        EscCase{"esc_waiting_ends_after_first_frame", {pc::keys::esc}, false, 1, 1},
        EscCase{"two_keys_then_esc_end_after_third_frame", {pc::keys::space, 0x1E61, pc::keys::esc}, false, 3, 3},
        EscCase{"esc_during_a_wait_ends_after_the_next_frame", {}, true, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ----------------------------------------------------------- the walk

struct WalkCase {
    const char* name;
    std::function<Bytes()> file;
    std::vector<uint8_t> set;      // DAC registers the walk must reach
    std::vector<uint8_t> not_set;  // registers it must not
    uint32_t polls;                // frame ends in one pass
};
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// Sets only the count in the header. The frames added later may be more or fewer, which several
// cases rely on.
flicw::FlicFile flc(uint16_t frames) {
    flicw::FlicFile f;
    f.header.frames = frames;
    return f;
}

const WalkCase walk_cases[] = {
    {"prefix_counts_as_a_frame",
     [] {
         // The count of 2 is used up by the prefix and the first frame, so marker 2 stays unread
         // although it is in the file.
         auto f = flc(2);
         f.add_prefix(Bytes(300, 0x11));
         f.add_frame(flicw::frame({marker(1)}));
         f.add_frame(flicw::frame({marker(2)}));
         return f.bytes();
     },
     {1},
     {2},
     2},
    {"types_without_decoder_skipped_whole",
     [] {
         auto f = flc(1);
         Bytes stamp(10000, 0);
         for (size_t i = 0; i + 6 <= stamp.size(); i += 97) stamp[i + 4] = 4;  // looks like COLOR_256 headers
         // The markers between the skipped chunks show where each skip ended: one byte off, and
         // the next header would be misread and its register left unset. The 4097-byte body is one
         // byte longer than a stream load.
         f.add_frame(
             flicw::frame({flicw::pstamp(stamp), marker(1), flicw::raw_chunk(5, Bytes(5000, 4)), marker(2),
                           flicw::raw_chunk(14, Bytes(7, 4)), marker(3), flicw::raw_chunk(31, {4, 4}), marker(4),
                           flicw::raw_chunk(0, {}), flicw::raw_chunk(17, Bytes(4097, 0)), marker(5)}));
         return f.bytes();
     },
     {1, 2, 3, 4, 5},
     {},
     1},
    {"padding_byte_left_by_a_decoder_is_skipped",
     [] {
         auto f = flc(1);
         // The added byte leaves a rest of 1 after the decoder. If it were not skipped, marker 2's
         // header would be read one byte early.
         flicw::Chunk padded = marker(1);
         padded.body.push_back(0x04);  // one byte the decoder does not read
         f.add_frame(flicw::frame({padded, marker(2)}));
         return f.bytes();
     },
     {1, 2},
     {},
     1},
    {"frame_surplus_skipped_before_the_next_frame",
     [] {
         auto f = flc(2);
         flicw::Frame first = flicw::frame({marker(1)});
         // The tail belongs to the frame's size but to no sub-chunk. It must be skipped for the
         // next frame header to be found.
         first.tail = Bytes(5000, 0x04);
         f.add_frame(first);
         f.add_frame(flicw::frame({marker(2)}));
         return f.bytes();
     },
     {1, 2},
     {},
     2},
    {"frame_of_any_type_is_walked",
     [] {
         auto f = flc(2);
         f.add_frame(flicw::frame({marker(1)}, 0x1234));
         f.add_frame(flicw::frame({marker(2)}, 0x0000));
         return f.bytes();
     },
     {1, 2},
     {},
     2},
    {"frame_of_65535_bytes",
     [] {
         auto f = flc(2);
         flicw::Frame big = flicw::frame({marker(1)});
         // The 16-byte frame header, the 6-byte chunk header, the marker's body and the tail add
         // up to 65535, the largest 16-bit size.
         big.tail = Bytes(65535 - 16 - marker(1).body.size() - 6, 0);
         f.add_frame(big);
         f.add_frame(flicw::frame({marker(2)}));
         return f.bytes();
     },
     {1, 2},
     {},
     2},
    {"frame_without_sub_chunks_still_ends",
     [] {
         auto f = flc(3);
         f.add_frame(flicw::Frame{});
         f.add_frame(flicw::frame({marker(2)}));
         f.add_frame(flicw::Frame{});
         return f.bytes();
     },
     {2},
     {},
     3},
    {"frame_count_reached_leaves_the_ring_frame_unread",
     [] {
         auto f = flc(1);
         f.add_frame(flicw::frame({marker(1)}));
         f.add_ring_frame(flicw::frame({marker(2)}));
         return f.bytes();
     },
     {1},
     {2},
     1},
    {"file_ends_before_the_frame_count",
     [] {
         // Nine frames are promised and one is there; the end of the data ends the pass, with one
         // frame end counted.
         auto f = flc(9);
         f.add_frame(flicw::frame({marker(1)}));
         return f.bytes();
     },
     {1},
     {},
     1},
    {"file_ends_inside_a_frame",
     [] {
         auto f = flc(3);
         flicw::Frame cut = flicw::frame({marker(1), marker(2)});
         cut.chunk_count = 40;  // the rest read as type FFFFh at the end of the data
         f.add_frame(cut);
         return f.bytes();
     },
     {1, 2},
     {},
     1},
    // Mended: rests below 0 skip nothing; the walk goes on where it stands.
    {"sub_chunk_smaller_than_its_header",
     [] {
         auto f = flc(1);
         // Sizes 0 and 2 are below the six-byte header, so the rests come to -6 and -4. Each
         // marker is found straight after the header before it.
         f.add_frame(flicw::frame({flicw::raw_chunk(31, {}, 0), marker(1), flicw::raw_chunk(5, {}, 2), marker(2)}));
         return f.bytes();
     },
     {1, 2},
     {},
     1},
    {"decoder_reads_past_its_chunk",
     [] {
         auto f = flc(1);
         flicw::Chunk short_palette = marker(1);
         // 8 is the six-byte header and the two-byte packet count. The decoder reads the packet
         // anyway, five bytes more, and the rest of -5 skips nothing, so marker 2 is met where it
         // stands.
         short_palette.size = 8;  // only the packet count is inside
         f.add_frame(flicw::frame({short_palette, marker(2)}));
         return f.bytes();
     },
     {1, 2},
     {},
     1},
    {"frame_smaller_than_its_header",
     [] {
         auto f = flc(2);
         flicw::Frame tiny = flicw::frame({marker(1)});
         // 4 is less than the 16-byte frame header. The sub-chunk is still walked, and the
         // negative rest leaves the stream at the next frame.
         tiny.size = 4;
         f.add_frame(tiny);
         f.add_frame(flicw::frame({marker(2)}));
         return f.bytes();
     },
     {1, 2},
     {},
     2},
    {"sub_chunks_larger_than_their_frame",
     [] {
         auto f = flc(2);
         flicw::Frame over = flicw::frame({marker(1), marker(3)});
         // 20 bytes leave room for only 4 after the 16-byte header, yet both sub-chunks are
         // decoded in full and the next frame follows them.
         over.size = 20;
         f.add_frame(over);
         f.add_frame(flicw::frame({marker(2)}));
         return f.bytes();
     },
     {1, 2, 3},
     {},
     2},
    {"prefix_smaller_than_its_header",
     [] {
         auto f = flc(2);
         // The prefix has no body and a size of 2, and it still counts as a frame: with frame 1 it
         // makes two polls.
         f.add_prefix({}, 2);
         f.add_frame(flicw::frame({marker(1)}));
         return f.bytes();
     },
     {1},
     {},
     2},
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walk, ReachesEveryChunkAtItsPlace) {
    const WalkCase& c = GetParam();
    const PlayedRun run = play(setup_for(c.file()));
    ASSERT_FALSE(run.result.cut_off);
    EXPECT_EQ(run.result.status, 0);
    EXPECT_EQ(run.result.polls, c.polls) << run.result.trace;
    for (uint8_t reg : c.set) EXPECT_EQ(run.dac[reg], marker_dac(reg)) << "register " << int(reg);
    for (uint8_t reg : c.not_set) EXPECT_NE(run.dac[reg], marker_dac(reg)) << "register " << int(reg);
    EXPECT_FALSE(run.result.has("int21 42")) << "one pass never seeks";
}

INSTANTIATE_TEST_SUITE_P(Cases, Walk, ::testing::ValuesIn(walk_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Walk, SkipsAreMadeByLoadingNotBySeeking) {
    auto f = flc(2);
    // The stamp is a little over three loads of 4096 bytes. The file ends within the fourth, so
    // four reads show that the stamp was read through.
    f.add_frame(flicw::frame({flicw::pstamp(Bytes(3 * 4096 + 100, 0))}));
    f.add_frame(flicw::frame({marker(1)}));
    const PlayedRun run = play(setup_for(f.bytes()));
    EXPECT_EQ(run.dac[1], marker_dac(1));
    EXPECT_EQ(run.result.events("int21 3F read bx=0005 cx=1000"), 4u) << run.result.trace;
    EXPECT_FALSE(run.result.has("int21 42"));
}

// ------------------------------------------------------------------ passes

TEST(Passes, AnEmptyFilePlaysEmptyPasses) {
    // Three passes need two seeks back, since the first starts where the header ended.
    const RunResult r = fixture::run(setup_for(with_magic(flicw::fli_magic), "3"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count("int21 42"), 2u);
    EXPECT_EQ(r.polls, 0u) << "no frame end, no keyboard check";
    EXPECT_EQ(r.count("int21 3E close bx=0005"), 2u) << "the marker file and the animation";
}

TEST(Passes, UntilEscWithAnEmptyFileLooksAtTheKeyboardOncePerPass) {
    RunSetup setup = setup_for(with_magic(flicw::flc_magic), "0");
    // No frame ends here, so without a look at the keyboard in each pass Esc would not be seen.
    // Due at the third poll, it ends the third pass, after two seeks.
    setup.keys.push_back({3, pc::keys::esc});
    setup.stop_at_poll = 50;
    const RunResult r = fixture::run(setup);
    EXPECT_FALSE(r.cut_off) << "the run could not be stopped";
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.polls, 3u);
    EXPECT_EQ(r.count("int21 42"), 2u);
}

TEST(Passes, EachPassStartsAgainAtTheFirstFrameOverTheLastPicture) {
    auto f = flc(2);
    f.add_frame(flicw::frame({marker(1)}));
    f.add_frame(flicw::frame({marker(2)}));
    // Two frames in two passes make four frame ends. The one seek goes to 80h = 128, the first
    // byte after the header, and as the file fits in one load, each pass reads once.
    const PlayedRun run = play(setup_for(f.bytes(), "2"));
    EXPECT_EQ(run.result.polls, 4u);
    EXPECT_EQ(run.result.count("int21 42 seek bx=0005 al=00 cx:dx=0000:0080"), 1u);
    EXPECT_EQ(run.result.events("int21 3F read bx=0005 cx=1000"), 2u) << run.result.trace;
}

}  // namespace
