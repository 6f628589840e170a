// The host's outputs and key schedule, end to end through flicplay_main:
// keys end playback at the right frame end, PNGs hold the adapter's indices
// and palette, files appear only when complete, and the exit status tells a
// host mistake (2) from a failed output (3) and from the program's own.
#include <gtest/gtest.h>

#include "host/outputs/progress_line.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "host/cli/command_line.h"
#include "host/outputs/frame_pictures_output.h"
#include "host/outputs/numbered_picture.h"
#include "host/formats/png_writer.h"
#include "host/session/session_host.h"
#include "pc/bios/keyboard.h"
#include "pc/machine.h"
#include "host/outputs/trace_file.h"
#include "pc/picture.h"
#include "support/png_read.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// flicplay_main in this process, in `dir`, on the virtual clock.
int flicplay_in(const fs::path& dir, Strings args) {
    // The host options go in before argv is built, because the insertion moves the strings and
    // would leave earlier pointers dangling. From here on args must not change.
    args.insert(args.begin(), {"flicplay", "--clock=virtual", "--display=none"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // argv ends in a null pointer, as main's does; the count passed below is taken from args, so
    // it leaves the null out.
    argv.push_back(nullptr);
    // Tests name their files relative to `dir`, so the working directory has to be changed before
    // flicplay_main runs.
    fixture::ScopedCurrentDirectory cd(dir);
    testing::internal::CaptureStdout();  // the program's ESC[2J
    int status = host::flicplay_main(int(args.size()), argv.data());
    testing::internal::GetCapturedStdout();
    return status;
}

// Counts regular files directly in `dir`: a subfolder such as "out" adds nothing, nor does what it
// holds. The iterator throws if the folder does not exist, so a count of 0 means a folder that is
// there and has no files.
size_t files_in(const fs::path& dir) {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) n += entry.is_regular_file() ? 1 : 0;
    return n;
}

// A temporary folder with the marker file in place. Without CHUNK.NFO the program ends with status
// 1 before it plays anything, so tests that need playback start from this.
struct Scratch {
    fixture::TempDir dir;
    Scratch() { dir.write("CHUNK.NFO", std::string("CHUNK\r\n")); }
};

// ---- keys: which frame end sees Esc ----

struct KeysCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in its table.
    const char* name;
    const char* keys;
    // The number of PNGs expected in the frames folder, one for each frame end reached, including
    // the one at which Esc is seen.
    size_t frame_ends;
};

class KeySchedule : public testing::TestWithParam<KeysCase> {};

// The pass count 0 means play until Esc. The schedule alone therefore ends the run, and it can
// outlast the file: esc@5p expects 5 pictures from a file of 4 frames.
TEST_P(KeySchedule, EscEndsPlaybackAtTheExpectedFrameEnd) {
    Scratch s;
    // One tick a frame (55 ms), so that ticks and frame ends line up.
    s.dir.write("ANIM.FLC", fixture::empty_frames_flic(flicw::flc_magic, 4, 55));
    int status = flicplay_in(s.dir.path(),
                             {"--quiet", "--frames=out", std::string("--keys=") + GetParam().keys, "ANIM.FLC", "0"});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(files_in(s.dir.file("out")), GetParam().frame_ends);
}

// Plain keys are taken one per frame end, so the third key of "a,space,esc" ends the run at 3.
// Suffix p counts polls, t ticks and s seconds. Frame end n falls about n-1 ticks after the start:
// esc@3t is seen at the fourth, and 0.1 s lies between tick 1 (55 ms) and tick 2 (110 ms), so the
// third frame end sees it. In the last row the earliest Esc counts, wherever it stands in the
// list.
INSTANTIATE_TEST_SUITE_P(Table, KeySchedule,
                         testing::Values(KeysCase{"esc_at_start", "esc", 1},
                                         KeysCase{"two_keys_then_esc", "a,space,esc", 3},
                                         KeysCase{"esc_at_fifth_poll", "esc@5p", 5},
                                         KeysCase{"other_key_at_poll_does_not_end", "a@1p,esc@2p", 2},
                                         KeysCase{"esc_at_third_tick", "esc@3t", 4},
                                         KeysCase{"esc_after_a_tenth_of_a_second", "esc@0.1s", 3},
                                         KeysCase{"order_of_moments_not_of_the_list", "esc@9p,a@1p,b@2p,esc@3p", 3}),
                         [](const testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

// ---- pictures ----

// 320x200 indices and a palette, one FLI_COPY frame.
struct PatternFlic {
    flicw::Bytes pixels = flicw::Bytes(320 * 200);
    std::vector<flicw::Rgb> palette = std::vector<flicw::Rgb>(256);
    PatternFlic() {
        // Multiplication binds before xor, so the index is x ^ (y * 3), cut to a byte: the pixel
        // at x=1, y=1 gets 1 ^ 3 = 2. The pattern varies along both axes, so a shifted row or
        // column shows.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i % 320) ^ (i / 320) * 3);
        // Components stay in the 0 to 63 range of a VGA DAC. Entry 70 is {6, 57, 17}. The first
        // and third components together determine i, so no two entries are equal and a misplaced
        // one is noticed.
        for (size_t i = 0; i < 256; ++i) palette[i] = {uint8_t(i % 64), uint8_t(63 - i % 64), uint8_t(i / 4)};
    }
    flicw::Bytes bytes() const {
        flicw::FlicFile f;
        f.header.magic = flicw::fli_magic;
        flicw::Frame frame;
        // The palette chunk and the full pixel copy share one frame, so a single pass sets
        // everything the snapshot is compared with.
        frame.chunks = {flicw::color_64_full(palette), flicw::fli_copy(pixels)};
        f.add_frame(frame);
        return f.bytes();
    }
};

// The two options catch different moments of one run: --snapshot holds the picture of the last
// frame end, --snapshot-exit the screen once the program has finished.
TEST(Snapshot, HoldsTheFramesIndicesAndPalette) {
    Scratch s;
    PatternFlic flic;
    s.dir.write("ANIM.FLI", flic.bytes());
    ASSERT_EQ(
        flicplay_in(s.dir.path(), {"--quiet", "--snapshot=last.png", "--snapshot-exit=exit.png", "ANIM.FLI", "1"}), 0);
    auto last = fixture::read_indexed_png(s.dir.file("last.png").string());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->width, 320);
    EXPECT_EQ(last->height, 200);
    EXPECT_TRUE(last->pixels == flic.pixels);
    for (size_t i = 0; i < 256; ++i) {
        // The file stores 6-bit components while the PNG holds 8-bit ones, so the expected colour
        // goes through the same DAC conversion before it is compared.
        pc::Rgb want{pc::dac_to_8bit(flic.palette[i][0]), pc::dac_to_8bit(flic.palette[i][1]),
                     pc::dac_to_8bit(flic.palette[i][2])};
        ASSERT_EQ(last->palette[i], want) << "palette entry " << i;
    }
    // At exit the text mode is back: a different picture altogether.
    auto exit = fixture::read_indexed_png(s.dir.file("exit.png").string());
    ASSERT_TRUE(exit);
    EXPECT_NE(exit->width, 320);
    // The four are CHUNK.NFO, ANIM.FLI, last.png and exit.png.
    EXPECT_EQ(files_in(s.dir.path()), 4u) << "no temporary file left behind";
}

// When no frame end ever comes, --snapshot falls back to the exit picture, so both options must
// give equal files even though the program itself ends with status 1.
TEST(Snapshot, WithoutAFrameEndIsThePictureAtExit) {
    fixture::TempDir dir;  // no CHUNK.NFO: status 1, nothing played
    EXPECT_EQ(flicplay_in(dir.path(), {"--quiet", "--snapshot=s.png", "--snapshot-exit=e.png", "A.FLC"}), 1);
    auto snap = fixture::read_indexed_png(dir.file("s.png").string());
    auto exit = fixture::read_indexed_png(dir.file("e.png").string());
    ASSERT_TRUE(snap && exit);
    EXPECT_TRUE(*snap == *exit);
}

// The text page the program starts from, as flicplay sets it up: one DOS
// prompt, then the command line. A refused run leaves it as it was.
TEST(Snapshot, TheStartPageShowsOnePromptBeforeTheCommand) {
    fixture::TempDir dir;  // no CHUNK.NFO: the page is never touched
    EXPECT_EQ(flicplay_in(dir.path(), {"--quiet", "--snapshot-exit=e.png", "ANIM.FLC", "2"}), 1);
    auto shown = fixture::read_indexed_png(dir.file("e.png").string());
    ASSERT_TRUE(shown);

    pc::Config page;
    page.clock = pc::ClockKind::virtual_time;
    // Only the program's own arguments belong on the page; the host options given above, --quiet
    // and --snapshot-exit, must not show up in it.
    page.command_line = "FLICPLAY ANIM.FLC 2";  // after the console's own C:\>
    pc::install_machine(page);
    pc::Picture expected;
    // The picture has to be taken now: the next install_machine puts another machine behind
    // pc::machine().
    pc::render_picture(pc::machine(), expected);
    // A counterexample with the prompt typed twice. It shows that the comparison can tell one
    // prompt from two, so the match with the expected page means something.
    pc::Config doubled = page;
    doubled.command_line = "C:\\>" + page.command_line;
    pc::install_machine(doubled);
    pc::Picture two_prompts;
    pc::render_picture(pc::machine(), two_prompts);

    EXPECT_FALSE(*shown == two_prompts) << "C:\\>C:\\>FLICPLAY ...";
    EXPECT_TRUE(*shown == expected) << "C:\\>FLICPLAY ANIM.FLC 2, the cursor after it";
}

// Width and height differ, so swapped dimensions cannot pass. The 21 indices run from 0 to 240 in
// steps of 12, and the blue component wraps at 256, entry 37 getting 259 - 256 = 3.
TEST(PngWriter, RoundTripsAnyPicture) {
    fixture::TempDir dir;
    pc::Picture p;
    p.width = 7;
    p.height = 3;
    for (int i = 0; i < 21; ++i) p.pixels.push_back(uint8_t(i * 12));
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    std::string error;
    ASSERT_TRUE(host::write_png(dir.file("p.png"), p, error)) << error;
    auto back = fixture::read_indexed_png(dir.file("p.png").string());
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == p);
}

// Two ways to fail: a parent folder that does not exist, and a default-constructed picture with
// nothing in it. In both cases write_png returns false, and the folder must still hold no file,
// not even a partial one.
TEST(PngWriter, FailureLeavesNothing) {
    fixture::TempDir dir;
    pc::Picture p;
    p.width = p.height = 1;
    p.pixels = {0};
    std::string error;
    EXPECT_FALSE(host::write_png(dir.file("missing/p.png"), p, error));
    EXPECT_FALSE(error.empty());
    pc::Picture empty;
    EXPECT_FALSE(host::write_png(dir.file("e.png"), empty, error));
    EXPECT_EQ(files_in(dir.path()), 0u);
}

// The first failure is final. Frame 1 is written, frame 2 fails because its folder is gone, and
// frame 3 is not attempted although the folder is back, so a sequence never continues after a gap.
TEST(FramePictures, StopAtTheFirstFailureAndSayWhich) {
    fixture::TempDir dir;
    const fs::path frames_dir = dir.file("frames");
    // Without workers each frame is written before frame_end returns, so
    // the folder can vanish between two of them.
    host::FramePicturesOutput frames(frames_dir, {}, "", host::png_frames_level, 0);
    std::string problem;
    ASSERT_TRUE(frames.prepare(problem)) << problem;
    pc::Picture p;
    p.width = p.height = 2;
    p.pixels = {1, 2, 3, 4};
    frames.frame_end({&p});
    fs::remove_all(frames_dir);  // as a vanished or full disk would
    frames.frame_end({&p});
    // With the folder back a write could succeed again, so the absence of a third picture shows
    // that the output stopped by itself.
    fs::create_directory(frames_dir);
    frames.frame_end({&p});
    // Counts what was written, not what is still on disk: 00001.png was deleted together with its
    // folder.
    EXPECT_EQ(frames.frames_written(), 1u);
    std::string failure;
    ASSERT_FALSE(frames.finish(failure));
    EXPECT_NE(failure.find("00002.png"), std::string::npos) << failure;
    EXPECT_EQ(files_in(frames_dir), 0u) << "no frame after a hole";
}

// The order is prepare, record, finish. Until finish succeeds nothing exists under the final name,
// so a reader never finds half a trace there.
TEST(TraceFile, AppearsOnlyWhenFinished) {
    fixture::TempDir dir;
    host::TraceFile trace(dir.file("t.txt"));
    std::string problem;
    ASSERT_TRUE(trace.prepare(problem)) << problem;
    pc::TraceEvent e;
    e.kind = pc::TraceEvent::Kind::port_out;
    e.port = 0x3C8;
    trace.trace()->record(e);
    EXPECT_FALSE(fs::exists(dir.file("t.txt")));
    std::string error;
    ASSERT_TRUE(trace.finish(error)) << error;
    std::ifstream in(dir.file("t.txt"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), pc::Trace::format(e, 1) + "\n");
    // One file in all: whatever finish worked from has not stayed behind under another name.
    EXPECT_EQ(files_in(dir.path()), 1u);
}

// The program polls the keyboard once at each frame end, through BIOS int 16h function 01, so 3
// frames in 2 passes must leave 6 polls in the trace.
TEST(TraceFile, RecordsTheRunsFrameEnds) {
    Scratch s;
    s.dir.write("ANIM.FLC", fixture::empty_frames_flic(flicw::flc_magic, 3, 0));
    ASSERT_EQ(flicplay_in(s.dir.path(), {"--quiet", "--trace=t.txt", "ANIM.FLC", "2"}), 0);
    std::ifstream in(s.dir.file("t.txt"));
    size_t polls = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("int16 01", 0) != 0) continue;
        // The trace folds repeated identical calls into one line with a count. A poll line ending
        // in " x6" adds 6, the digits starting two characters after the match; a line without a
        // count adds 1.
        size_t x = line.rfind(" x");  // a folded run of identical polls
        polls += x == std::string::npos ? 1 : std::stoul(line.substr(x + 2));
    }
    EXPECT_EQ(polls, 6u);
}

// ---- the real binary: exit status, stderr, stdout ----

struct Command {
    // Stays -1 unless the shell ended normally, so it cannot be mistaken for a real exit status.
    int status = -1;
    std::string out, err;
};

// Reads the file byte for byte, with no newline translation. A file that cannot be opened gives an
// empty string, not an error.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the built program through the shell. `args` is pasted in unquoted, so the shell splits it
// at spaces and a test passes several options in one string; the folder and the binary are in
// single quotes.
Command flicplay_binary(const fixture::TempDir& dir, const std::string& args) {
    std::string command = "cd '" + dir.path().string() + "' && '" FLICPLAY_BINARY "' --clock=virtual " + args +
                          " >stdout.txt 2>stderr.txt </dev/null";
    Command c;
    int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 3 arrives as
    // 768. The macros unpack it.
    c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    c.out = slurp(dir.file("stdout.txt"));
    c.err = slurp(dir.file("stderr.txt"));
    // The redirections put both files in the test's own folder. They are removed once read, so
    // that files_in counts only what the program and the test made.
    fs::remove(dir.file("stdout.txt"));
    fs::remove(dir.file("stderr.txt"));
    return c;
}

// One command line with the status and stderr text it must produce. `marker` says whether
// CHUNK.NFO is present.
struct StatusCase {
    const char* name;
    bool marker;
    const char* args;
    int status;
    const char* stderr_has;  // "" : stderr stays empty
};

class ExitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, AndOneClearLine) {
    const StatusCase& c = GetParam();
    fixture::TempDir dir;
    if (c.marker) dir.write("CHUNK.NFO", std::string("CHUNK\r\n"));
    dir.write("ANIM.FLC", fixture::empty_frames_flic(flicw::flc_magic, 2, 0));
    // At 200 bytes the file is longer than the 128-byte FLIC header, so it is refused for its
    // contents and not for being short.
    dir.write("NOTFLIC.FLC", std::string(200, 'x'));
    Command r = flicplay_binary(dir, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.stderr_has) {
        EXPECT_NE(r.err.find(c.stderr_has), std::string::npos) << r.err;
        // The first newline is also the last character, which means exactly one complete line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    } else {
        EXPECT_EQ(r.err, "");
    }
    if (c.status == 2) {
        // Status 2 is given before any output is made, so the folder still holds just ANIM.FLC,
        // NOTFLIC.FLC and, where asked for, the marker.
        EXPECT_EQ(files_in(dir.path()), c.marker ? 3u : 2u) << "nothing created";
    }
}

// Status 2 covers bad options and output paths that cannot work, found before playback. Status 1
// is the program's own answer to an absent marker, and --quiet silences the message but keeps the
// status. An animation that is absent, invalid or not named still ends in 0, with the reason on
// stderr.
INSTANTIATE_TEST_SUITE_P(
    Table, ExitStatus,
    testing::Values(StatusCase{"played", true, "ANIM.FLC 1", 0, ""},
                    StatusCase{"unknown_option", true, "--fast ANIM.FLC", 2, "--fast"},
                    StatusCase{"bad_keys", true, "--keys=esc@soon ANIM.FLC", 2, "--keys"},
                    StatusCase{"snapshot_folder_missing", true, "--snapshot=no/s.png ANIM.FLC", 2, "no/s.png"},
                    StatusCase{"trace_folder_missing", true, "--trace=no/t.txt ANIM.FLC", 2, "no/t.txt"},
                    StatusCase{"frames_in_a_file", true, "--frames=ANIM.FLC/x ANIM.FLC", 2, "ANIM.FLC/x"},
                    StatusCase{"no_marker", false, "ANIM.FLC 1", 1, "CHUNK.NFO"},
                    StatusCase{"no_marker_quiet", false, "--quiet ANIM.FLC 1", 1, ""},
                    StatusCase{"animation_missing", true, "GONE.FLC 1", 0, "cannot open GONE.FLC"},
                    StatusCase{"not_a_flic", true, "NOTFLIC.FLC 1", 0, "not a FLIC file"},
                    StatusCase{"no_file_given", true, "", 0, "no animation file"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// The marker file exists but its letters are lower case. The status is 1, as for an absent marker,
// so the message alone tells the two apart. No ANIM.FLC is needed, because the run ends at the
// marker.
TEST(ExitStatus, WrongMarkerIsToldApartFromAMissingOne) {
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("chunk\r\n"));
    Command r = flicplay_binary(dir, "ANIM.FLC 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("fifth letter"), std::string::npos) << r.err;
}

TEST(StandardOutput, CarriesOnlyWhatTheProgramWrites) {
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("CHUNK\r\n"));
    dir.write("ANIM.FLC", fixture::empty_frames_flic(flicw::flc_magic, 2, 0));
    // The frames folder may exist beforehand; --frames then writes into it.
    fs::create_directory(dir.file("f"));
    Command r = flicplay_binary(dir, "--frames=f --trace=t.txt --snapshot=s.png ANIM.FLC 1");
    EXPECT_EQ(r.status, 0) << r.err;
    // The screen-clearing sequence and nothing else: the host's outputs go to their files and add
    // no byte here.
    EXPECT_EQ(r.out, "\x1b[2J");
    EXPECT_EQ(r.err, "") << "no progress line when stderr is not a terminal";
}

// Standard output and stderr on one terminal (`script` gives the run one):
// the progress line is cleared before the hash list, held until the end,
// is written to the same screen.
TEST(ProgressLine, IsClearedBeforeAListOnTheSameTerminalFollows) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) here";
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("CHUNK\r\n"));
    dir.write("ANIM.FLC", fixture::empty_frames_flic(flicw::flc_magic, 3, 0));
    // script's -c takes the whole command in double quotes, with the binary's path in single
    // quotes inside. -e passes on the command's exit status, so the check below sees flicplay's
    // own result, and /dev/null takes the typescript while the screen text lands in terminal.txt.
    // --hash=- sends the list to standard output, the same terminal as the progress line.
    const std::string command = "cd '" + dir.path().string() +
                                "' && TERM=xterm script -qec \"'" FLICPLAY_BINARY
                                "' --display=none --clock=virtual --hash=- --snapshot=s.png ANIM.FLC 1\" "
                                "/dev/null </dev/null >terminal.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string shown = slurp(dir.file("terminal.txt"));
    const size_t progress = shown.find("\rflicplay: frame 1 of 3, pass 1 of 1");
    const size_t list = shown.find("#format: frame checksums");
    ASSERT_NE(progress, std::string::npos) << shown;
    ASSERT_NE(list, std::string::npos) << shown;
    EXPECT_LT(progress, list);
    // Carriage return, ESC, '[' and 'K' are the 4 bytes that return to the line's start and erase
    // it. They must stand directly before the list, or the rest of the progress text would remain
    // in its first line.
    EXPECT_EQ(shown.substr(list - 4, 4), "\r\x1b[K") << "cleared just before the list: " << shown;
    EXPECT_EQ(shown.find("flicplay:", list), std::string::npos) << "nothing on the list's lines: " << shown;
}

struct ProgressCase {
    const char* name;
    // The running number of the frame since the start, counted from 1 and not reset at each pass.
    uint32_t number;
    // Frames per pass, then passes. A 0 in the first place means the frame count is not known, a 0
    // in the second that playback goes on until Esc.
    host::ProgressTotals totals;
    const char* text;
};

class ProgressText : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressText, CountsWithinThePassAndNamesTheTotalsKnown) {
    EXPECT_EQ(host::progress_text(GetParam().number, GetParam().totals), GetParam().text);
}

// Frame and pass follow from number - 1. For 505 of 384 frames, 504 / 384 gives one full pass with
// 120 left over: frame 121, pass 2. For 384 the quotient is still 0, so the last frame stays in
// pass 1. With 0 passes the "of" part is dropped, and without a frame count the pass cannot be
// worked out and is left out as well.
INSTANTIATE_TEST_SUITE_P(Table, ProgressText,
                         testing::Values(ProgressCase{"first", 1, {384, 3}, "frame 1 of 384, pass 1 of 3"},
                                         ProgressCase{"last_of_a_pass", 384, {384, 3}, "frame 384 of 384, pass 1 of 3"},
                                         ProgressCase{
                                             "into_the_second_pass", 505, {384, 3}, "frame 121 of 384, pass 2 of 3"},
                                         ProgressCase{"until_esc", 800, {384, 0}, "frame 32 of 384, pass 3"},
                                         ProgressCase{"file_not_walked", 57, {0, 2}, "frame 57"}),
                         [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

class ProgressOnATerminal : public testing::TestWithParam<const char*> {};

// Every output being written shows the line on a terminal's stderr, with
// the totals; --quiet has none.
TEST_P(ProgressOnATerminal, ForEveryOutputWritten) {
    if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) here";
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("CHUNK\r\n"));
    dir.write("ANIM.FLC", fixture::empty_frames_flic(flicw::flc_magic, 4, 0));
    // Both runs share one folder, so the quiet run meets the outputs of the first and must still
    // end with 0. terminal.txt is written anew each time.
    for (const char* quiet : {"", "--quiet "}) {
        const std::string command = "cd '" + dir.path().string() +
                                    "' && TERM=xterm script -qec \"'" FLICPLAY_BINARY
                                    "' --display=none --clock=virtual " +
                                    quiet + GetParam() + " ANIM.FLC 2\" /dev/null </dev/null >terminal.txt 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string shown = slurp(dir.file("terminal.txt"));
        // *quiet == 0 holds for the empty string, so the line must appear in the first run and
        // must not in the second.
        EXPECT_EQ(shown.find("\rflicplay: frame 1 of 4, pass 1 of 2") != std::string::npos, *quiet == 0)
            << quiet << GetParam() << ": " << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, ProgressOnATerminal,
                         testing::Values("--record=a.gif", "--hash=h.md5", "--frames=f", "--trace=t.txt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Turns "--hash=h.md5" into "hash": test names may not contain
                             // dashes, dots or equals signs.
                             std::string name = std::string(info.param).substr(2);
                             return name.substr(0, name.find('='));
                         });

// A recording of a run that played nothing cannot be completed; every other
// output of the run is, and only the recording is named.
TEST(OutputFailing, IsNamedAloneWhileTheOthersAreCompleted) {
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("CHUNK\r\n"));
    Command r = flicplay_binary(dir,
                                "--display=none --record=r.gif --trace=t.txt --snapshot=s.png "
                                "--snapshot-exit=e.png --hash=h.md5 --frames=f GONE.FLC 1");
    // The absent animation alone would give 0, as the status table shows; the recording that could
    // not be completed raises it to 3.
    EXPECT_EQ(r.status, 3) << r.err;
    const std::string first_line = r.err.substr(0, r.err.find('\n') + 1);
    // rfind with position 0 tests for a prefix: the failed output must come first, before the hint
    // about why nothing was played.
    EXPECT_EQ(first_line.rfind("flicplay: r.gif not written: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("flicplay: nothing played: cannot open GONE.FLC"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << "the failure and the hint: " << r.err;

    EXPECT_FALSE(fs::exists(dir.file("r.gif")));
    // The trace is complete even so: it holds the DOS open call (int 21h, function 3Dh) that
    // failed.
    EXPECT_NE(slurp(dir.file("t.txt")).find("int21 3D open \"GONE.FLC\""), std::string::npos);
    auto snapshot = fixture::read_indexed_png(dir.file("s.png").string());
    auto exit = fixture::read_indexed_png(dir.file("e.png").string());
    ASSERT_TRUE(snapshot && exit);
    EXPECT_TRUE(*snapshot == *exit) << "no frame end: the snapshot is the exit picture";
    EXPECT_EQ(slurp(dir.file("h.md5")).rfind("#format: frame checksums\n", 0), 0u) << "a whole list of no frames";
    EXPECT_TRUE(fs::is_directory(dir.file("f")));
    EXPECT_EQ(files_in(dir.file("f")), 0u);
    EXPECT_EQ(files_in(dir.path()), 5u) << "CHUNK.NFO and four outputs, no temporary file";
}

}  // namespace

namespace {

// ---- quit requests (window close, Ctrl+C) ----

TEST(QuitRequests, FirstTypesEscSecondAbortsTheRun) {
    auto m = std::make_unique<pc::Machine>();
    m->clock.kind = pc::ClockKind::virtual_time;
    host::Options o;
    host::SessionHost session(o, nullptr, nullptr, nullptr);
    session.quit_requested();
    session.before_service(*m, pc::Service::timer_get_ticks);
    ASSERT_EQ(m->keyboard.count(), 1);
    EXPECT_EQ(m->keyboard.peek(), pc::keys::esc);
    // Nothing reads the keyboard here, so the first Esc is still waiting and a second one would
    // raise the count to 2.
    session.before_service(*m, pc::Service::timer_get_ticks);
    EXPECT_EQ(m->keyboard.count(), 1) << "one Esc per request";
    session.quit_requested();
    EXPECT_THROW(session.before_service(*m, pc::Service::timer_get_ticks), host::RunAborted);
}

// ---- key s: numbered pictures ----

pc::Picture numbered_small_picture(uint8_t index) {
    pc::Picture p;
    p.width = 4;
    p.height = 2;
    p.pixels.assign(8, index);
    p.palette[index] = {10, 20, 30};
    return p;
}

std::string file_contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The user's own flicplay-00001.png and -00003.png stay as they are; the
// saves take 2, then 4, as indexed PNGs of the pictures given.
TEST(NumberedPictures, TakesTheFirstFreeNumbersAndKeepsTheUsersFiles) {
    fixture::TempDir dir;
    dir.write("flicplay-00001.png", std::string("the user's"));
    dir.write("flicplay-00003.png", std::string("also the user's"));
    host::NumberedPictures pictures(dir.path());
    EXPECT_EQ(pictures.save(numbered_small_picture(5)), "saved flicplay-00002.png");
    // The file from the first save now occupies 2, and 3 belongs to the user, so the next free
    // number is 4.
    EXPECT_EQ(pictures.save(numbered_small_picture(6)), "saved flicplay-00004.png");
    EXPECT_EQ(file_contents(dir.file("flicplay-00001.png")), "the user's");
    EXPECT_EQ(file_contents(dir.file("flicplay-00003.png")), "also the user's");
    auto second = fixture::read_indexed_png(dir.file("flicplay-00002.png").string());
    auto fourth = fixture::read_indexed_png(dir.file("flicplay-00004.png").string());
    ASSERT_TRUE(second && fourth);
    EXPECT_EQ(*second, numbered_small_picture(5));
    EXPECT_EQ(*fourth, numbered_small_picture(6));
}

// A folder that cannot take the file: the reason, and nothing left behind.
TEST(NumberedPictures, SaysWhyNot) {
    fixture::TempDir dir;
    host::NumberedPictures missing(dir.file("gone"));
    EXPECT_EQ(missing.save(numbered_small_picture(1)), "cannot save flicplay-00001.png: no such file or folder");
    // An empty picture fails in the PNG writer: the file just made goes again.
    host::NumberedPictures here(dir.path());
    const std::string said = here.save(pc::Picture{});
    EXPECT_EQ(said.rfind("cannot save flicplay-00001.png: ", 0), 0u) << said;
    EXPECT_FALSE(std::filesystem::exists(dir.file("flicplay-00001.png")));
}

}  // namespace
