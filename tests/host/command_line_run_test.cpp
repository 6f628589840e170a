// The flicplay binary run with command lines as users write them: the
// status, what appears on stderr, which files are written, and that no
// argument meant for the program ever becomes an output path (every file
// in the folder before the run is byte for byte the same after it).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "support/test_name.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

constexpr auto run_limit = 60s;  // a run that has not ended by then hangs

// `frames` frames of 32x20, each a flat colour; `speed` as the header has
// it (FLC: ms, FLI: 1/70 s).
flicw::Bytes animation(int frames, uint32_t speed, uint16_t magic = flicw::flc_magic) {
    flicw::FlicFile f;
    f.header.magic = magic;
    f.header.width = 32;
    f.header.height = 20;
    f.header.speed = speed;
    std::vector<flicw::Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    f.add_frame(flicw::frame({flicw::color_256_full(palette), flicw::byte_run(flicw::Bytes(32 * 20, 1), 32, 20)}));
    for (int n = 1; n < frames; ++n)
        f.add_frame(flicw::frame({flicw::byte_run(flicw::Bytes(32 * 20, uint8_t(n + 1)), 32, 20)}));
    return f.bytes();
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The files of a folder and their contents, subfolders included.
std::map<std::string, std::string> contents_of(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = slurp(entry.path());
    return files;
}

// A header and no frame: a pass ends at the end of the data without a
// frame end, so nothing waits.
flicw::Bytes header_only(uint32_t speed_ms) {
    flicw::FlicFile f;
    f.header.speed = speed_ms;
    f.header.frames = 3;
    return f.bytes();
}

// A folder as a user has it: the marker, an animation of three frames two
// ticks apart, and a second animation that a wrong command line must
// never overwrite; and animations whose runs never wait: frames of 0
// ticks (FLC 40 ms, FLI speed 3), a header alone.
struct Folder {
    fixture::TempDir dir;
    Folder() {
        dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
        dir.write("ANIM.FLC", animation(3, 110));
        dir.write("VICTIM.FLC", animation(2, 110));
        dir.write("ZERO.FLC", animation(3, 40));
        dir.write("ZERO.FLI", animation(3, 3, flicw::fli_magic));
        dir.write("HEADER.FLC", header_only(110));
    }
};

using Outcome = fixture::BinaryRun;

Outcome run_in(const fs::path& dir, const Strings& args) { return fixture::run_child(dir, args, run_limit); }

// A headless, reproducible run: what every case starts from.
Strings headless(Strings args) {
    args.insert(args.begin(), {"--display=none", "--clock=virtual"});
    return args;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The "0, N, ..." lines of a --hash list: one per frame end.
size_t frame_lines(const std::string& list) {
    size_t lines = 0;
    for (size_t at = list.find("0, "); at != std::string::npos; at = list.find("\n0, ", at + 1)) ++lines;
    return lines;
}

struct CommandCase {
    const char* name;
    Strings args;  // after --display=none --clock=virtual
    int status;
    Strings err_has;         // each appears on stderr
    Strings written = {};    // files the run creates
    Strings err_lacks = {};  // none appears on stderr
    int hash_lines = -1;     // with --hash=-: frame lines on standard output
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandLines : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLines, StatusHintsAndFiles) {
    const CommandCase& c = GetParam();
    Folder folder;
    const auto before = contents_of(folder.dir.path());
    const Outcome run = run_in(folder.dir.path(), headless(c.args));
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const std::string& part : c.err_has)
        EXPECT_TRUE(contains(run.err, part)) << "wanted: " << part << "\n" << run.err;
    for (const std::string& part : c.err_lacks)
        EXPECT_FALSE(contains(run.err, part)) << "unwanted: " << part << "\n" << run.err;
    if (c.hash_lines >= 0) {
        EXPECT_EQ(frame_lines(run.out), size_t(c.hash_lines)) << run.out;
    }
    auto after = contents_of(folder.dir.path());
    for (const std::string& name : c.written) {
        EXPECT_TRUE(after.count(name)) << name << " not written";
        after.erase(name);
    }
    EXPECT_EQ(after, before) << "a file that was there changed, or another one appeared";
}

const CommandCase command_cases[] = {
    // A value only after '=': the argument after the option is never
    // taken for its value, so the program's FILE cannot become the trace.
    {"trace_before_the_file_refused", {"--trace", "VICTIM.FLC", "1"}, 2, {"--trace needs its value as --trace=FILE"}},
    {"snapshot_before_the_file_refused",
     {"--snapshot", "VICTIM.FLC", "ANIM.FLC", "1"},
     2,
     {"--snapshot needs its value as --snapshot=FILE"}},
    {"frames_before_a_folder_name_refused", {"--frames", "out", "ANIM.FLC", "1"}, 2, {"--frames=DIR"}},
    {"trace_with_equals", {"--trace=run.trace", "ANIM.FLC", "1"}, 0, {}, {"run.trace"}},
    // An empty value is none: the option after it is not taken instead.
    {"empty_value_refused", {"--trace=", "--quiet", "ANIM.FLC", "1"}, 2, {"--trace needs its value as --trace=FILE"}},
    {"value_option_after_the_file_refused", {"ANIM.FLC", "--trace", "VICTIM.FLC"}, 2, {"--trace=FILE"}},

    // Options anywhere before "--"; everything else is the program's, in order.
    {"options_after_file_and_count", {"ANIM.FLC", "1", "--snapshot=shot.png", "--quiet"}, 0, {}, {"shot.png"}},
    {"option_between_file_and_count", {"ANIM.FLC", "--trace=run.trace", "1"}, 0, {}, {"run.trace"}},
    // -1 is a COUNT: 65535 passes of 3 frames, cut at the 7th frame end.
    {"negative_count_among_options", {"ANIM.FLC", "-1", "--keys=esc@7p", "--hash=-"}, 0, {}, {}, {}, 7},
    {"count_one_plays_once", {"ANIM.FLC", "1", "--keys=esc@7p", "--hash=-"}, 0, {}, {}, {}, 3},
    {"lone_dash_is_a_file_name", {"-", "1"}, 0, {"nothing played: cannot open -: there is no such file"}},
    {"unknown_option_after_the_file",
     {"ANIM.FLC", "1", "--displya=none"},
     2,
     {"unknown option --displya (did you mean --display?); to give it to the program, put it after --"}},
    {"single_dash_word_is_an_option", {"ANIM.FLC", "-x"}, 2, {"unknown option -x;", "put it after --"}},
    {"options_after_double_dash_are_the_programs",
     {"--hash=-", "--", "ANIM.FLC", "2", "--trace", "VICTIM.FLC"},
     0,
     {},
     {},
     {"--trace needs"},
     6},

    // Hints for what the program does with its arguments without a word.
    {"letters_as_count", {"ANIM.FLC", "abc", "--keys=esc@5p"}, 0, {"'abc' counts as 0: plays until Esc"}},
    {"digit_and_letter_as_count", {"ANIM.FLC", "2x", "--hash=-"}, 0, {"'2x' counts as 2: plays 2 times"}, {}, {}, 6},
    {"plain_count_needs_no_hint", {"ANIM.FLC", "1"}, 0, {}, {}, {"counts as", "plays only"}},
    {"quiet_keeps_hints_off", {"--quiet", "ANIM.FLC", "abc", "--keys=esc@4p"}, 0, {}, {}, {"counts as"}},
    {"several_files_without_each",
     {"ANIM.FLC", "1", "VICTIM.FLC"},
     0,
     {"the program plays only the first file, ANIM.FLC; not played: VICTIM.FLC"}},
    {"second_file_as_count",
     {"ANIM.FLC", "VICTIM.FLC", "--keys=esc@4p"},
     0,
     {"'VICTIM.FLC' counts as 0: plays until Esc", "not played: VICTIM.FLC"}},
    {"no_count_while_an_output_waits",
     {"--trace=run.trace", "MISSING.FLC"},
     0,
     {"no COUNT: plays until Esc; the outputs are finished when it ends"},
     {"run.trace"}},
    {"no_count_with_an_esc_typed",
     {"--trace=run.trace", "ANIM.FLC", "--keys=esc@4p"},
     0,
     {},
     {"run.trace"},
     {"no COUNT"}},

    // Time-based keys on a run that never moves PC time (the virtual
    // clock, frames of 0 ticks): with COUNT 0 refused before the run, with
    // a COUNT the run ends and says the key never came.
    {"seconds_key_on_zero_tick_flc_refused",
     {"ZERO.FLC", "--keys=esc@1s", "--trace=run.trace"},
     2,
     {"--keys=esc@1s is never typed: the frames of ZERO.FLC wait 0 ticks", "as esc@10p"}},
    {"ticks_key_on_zero_tick_fli_refused", {"ZERO.FLI", "0", "--keys=esc@5t"}, 2, {"--keys=esc@5t is never typed"}},
    {"frame_end_key_on_zero_tick_file_plays", {"ZERO.FLC", "--keys=esc@4p"}, 0, {}, {}, {"never typed"}},
    {"seconds_key_with_a_count_said_never_typed",
     {"ZERO.FLC", "2", "--keys=esc@1s"},
     0,
     {"--keys=esc@1s was never typed: the run ended first, at 0.00 s of PC time (0 ticks) after 6 frame ends"}},
    {"seconds_key_on_ticking_file_plays", {"ANIM.FLC", "--keys=esc@1s"}, 0, {}, {}, {"never typed"}},
    // Not known from the header: the run shows it, and ends.
    {"seconds_key_on_header_alone_ended_during_the_run",
     {"HEADER.FLC", "--keys=esc@1s", "--trace=run.trace"},
     2,
     {"--keys=esc@1s is never typed: the program looked at the keyboard 10000 times and never waited",
      "; not written: run.trace"}},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLines, testing::ValuesIn(command_cases),
                         [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// ---- the marker file ----

enum class Marker { none, file, folder, fifo };

struct MarkerCase {
    const char* name;
    Marker marker;
    std::string word;  // what a marker file holds
    Strings args;      // after --display=none --clock=virtual
    int status;
    Strings err_has;
    Strings err_lacks = {};
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class MarkerFile : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerFile, GateAndHint) {
    const MarkerCase& c = GetParam();
    fixture::TempDir dir;
    dir.write("ANIM.FLC", animation(3, 110));
    if (c.marker == Marker::file) dir.write("CHUNK.NFO", c.word);
    if (c.marker == Marker::folder) fs::create_directory(dir.file("CHUNK.NFO"));
    if (c.marker == Marker::fifo) {
        ASSERT_EQ(::mkfifo(dir.file("CHUNK.NFO").c_str(), 0644), 0);
    }
    const Outcome run = run_in(dir.path(), headless(c.args));
    EXPECT_EQ(run.status, c.status) << run.err;
    for (const std::string& part : c.err_has)
        EXPECT_TRUE(contains(run.err, part)) << "wanted: " << part << "\n" << run.err;
    for (const std::string& part : c.err_lacks)
        EXPECT_FALSE(contains(run.err, part)) << "unwanted: " << part << "\n" << run.err;
}

const MarkerCase marker_cases[] = {
    {"missing_says_both_fixes",
     Marker::none,
     "",
     {"ANIM.FLC", "1"},
     1,
     {"nothing played: there is no CHUNK.NFO in the current directory (exit status 1)", "echo FLICK > CHUNK.NFO",
      "--marker=FLICK"}},
    {"option_stands_in_for_a_missing_one", Marker::none, "", {"--marker=FLICK", "ANIM.FLC", "1"}, 0, {}, {"nothing"}},
    {"folder_cannot_be_read",
     Marker::folder,
     "",
     {"ANIM.FLC", "1"},
     1,
     {"CHUNK.NFO in the current directory cannot be read: it is a folder", "--marker=FLICK"},
     {"there is no"}},
    {"fifo_cannot_be_read",
     Marker::fifo,
     "",
     {"ANIM.FLC", "1"},
     1,
     {"cannot be read: it is not a regular file", "--marker=FLICK"},
     {"there is no"}},
    {"option_hides_a_folder", Marker::folder, "", {"ANIM.FLC", "1", "--marker=FLICK"}, 0, {}, {"nothing"}},
    {"wrong_word_says_both_fixes",
     Marker::file,
     "FLIC\r\n",
     {"ANIM.FLC", "1"},
     1,
     {"the first word of CHUNK.NFO does not have K as its fifth letter", "echo FLICK > CHUNK.NFO", "--marker=FLICK"}},
    {"wrong_word_of_the_option_hides_a_right_file",
     Marker::file,
     "FLICK\r\n",
     {"--marker=FLIC", "ANIM.FLC", "1"},
     1,
     {"the word of --marker does not have K as its fifth letter"}},
    {"option_hides_a_wrong_file", Marker::file, "NOPE", {"--marker=XXXXK", "ANIM.FLC", "1"}, 0, {}, {"nothing"}},
};

INSTANTIATE_TEST_SUITE_P(Table, MarkerFile, testing::ValuesIn(marker_cases),
                         [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// An animation in a folder the user cannot write to, without a marker:
// --marker plays it, and the folder stays as it was.
TEST(MarkerOption, PlaysInAReadOnlyFolder) {
    if (!fixture::running_as_root()) GTEST_SKIP() << "a read-only bind mount needs root";
    fixture::TempDir dir;
    dir.write("ANIM.FLC", animation(3, 110));
    const auto before = contents_of(dir.path());
    fixture::ChildSetup setup;
    setup.args = headless({"--marker=FLICK", "--hash=-", "ANIM.FLC", "1"});
    setup.dir = dir.path();
    setup.read_only_folder = dir.path();
    fixture::Child child(setup);
    ASSERT_TRUE(child.wait(run_limit));
    if (child.setup_failed()) GTEST_SKIP() << child.err();
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    EXPECT_EQ(frame_lines(child.out()), 3u);
    EXPECT_EQ(contents_of(dir.path()), before);
}

// ---- the user's terminal ----

const std::string clear_screen = "\x1b[2J";

fixture::ChildSetup on_a_terminal(const fs::path& dir, Strings args) {
    fixture::ChildSetup setup;
    setup.args = std::move(args);
    setup.dir = dir;
    setup.terminal = true;
    return setup;
}

// The terminal flicplay was started from is not the PC's screen: the
// program's screen clear stays on the PC's own console.
TEST(UsersTerminal, AHeadlessRunWritesNothingToIt) {
    Folder folder;
    fixture::Child child(on_a_terminal(folder.dir.path(), headless({"ANIM.FLC", "1", "--trace=run.trace"})));
    ASSERT_TRUE(child.wait(run_limit));
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    EXPECT_EQ(child.terminal_output(), "");
    EXPECT_TRUE(fs::exists(folder.dir.file("run.trace"))) << "the run itself happened";
}

// Redirected, standard output carries the program's bytes as they are.
TEST(UsersTerminal, AFileOrPipeGetsTheProgramsBytes) {
    Folder folder;
    const Outcome run = run_in(folder.dir.path(), headless({"ANIM.FLC", "1"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, clear_screen);
}

// A terminal display makes the terminal the PC's screen: the bytes follow
// the picture, once the terminal is handed back.
TEST(UsersTerminal, ATerminalDisplayHandsTheBytesOnAfterItsPicture) {
    Folder folder;
    fixture::Child child(on_a_terminal(folder.dir.path(), {"--display=terminal", "--clock=virtual", "ANIM.FLC", "1"}));
    ASSERT_TRUE(child.wait(run_limit));
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    const std::string shown = child.terminal_output();
    const size_t left = shown.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the terminal display never ended";
    EXPECT_TRUE(contains(shown.substr(left), clear_screen));
}

// The shared samples that never move PC time under the virtual clock.
TEST(SamplesThatNeverWait, TimeBasedKeysWithCountZeroAreRefused) {
    FLICPLAY_NEED_SAMPLES();
    Folder folder;
    const std::string samples = fixture::shared_samples_dir();
    for (const char* sample : {"real/pillow_hopper.fli", "slow/speed0.fli", "slow/hdronly.flc"}) {
        for (const char* keys : {"--keys=esc@1s", "--keys=esc@5t"}) {
            const Outcome run = run_in(folder.dir.path(), headless({samples + "/" + sample, keys}));
            EXPECT_EQ(run.status, 2) << sample << " " << keys << "\n" << run.err;
            EXPECT_TRUE(contains(run.err, "as esc@10p")) << sample << " " << keys << "\n" << run.err;
        }
    }
}

}  // namespace
