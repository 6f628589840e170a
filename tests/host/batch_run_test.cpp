// --each=COUNT FILE...: one program run per file on the same PC, as a DOS
// batch loop runs them. The binary run with batch command lines: statuses,
// hash lists, hints, outputs that span the batch, and the PC's state that
// carries from one run to the next (the text page, the tick clock).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

#include "support/child_process.h"
#include "support/png_read.h"
#include "support/temp_dir.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

constexpr auto run_limit = 60s;  // a run that has not ended by then hangs

// `frames` frames of 32x20, frame n a flat colour n + `first`; 110 ms a
// frame (two ticks).
flicw::Bytes animation(int frames, uint8_t first) {
    flicw::FlicFile f;
    f.header.magic = flicw::flc_magic;
    f.header.width = 32;
    f.header.height = 20;
    f.header.speed = 110;
    std::vector<flicw::Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
    f.add_frame(flicw::frame({flicw::color_256_full(palette), flicw::byte_run(flicw::Bytes(32 * 20, first), 32, 20)}));
    for (int n = 1; n < frames; ++n)
        f.add_frame(flicw::frame({flicw::byte_run(flicw::Bytes(32 * 20, uint8_t(first + n)), 32, 20)}));
    return f.bytes();
}

// Three animations of 5, 7 and 9 frames, and the marker.
struct BatchFolder {
    fixture::TempDir dir;
    BatchFolder() {
        dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
        dir.write("FIVE.FLC", animation(5, 10));
        dir.write("SEVEN.FLC", animation(7, 20));
        dir.write("NINE.FLC", animation(9, 30));
    }
};

using Outcome = fixture::BinaryRun;

// flicplay headless on the virtual clock with `args`, in `dir`.
Outcome run_in(const fs::path& dir, Strings args) {
    args.insert(args.begin(), {"--display=none", "--clock=virtual"});
    return fixture::run_child(dir, args, run_limit);
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Frame lines ("0, ...") and header blocks of a --hash list.
size_t frame_lines(const std::string& list) { return count_of("\n" + list, "\n0, "); }
size_t header_blocks(const std::string& list) { return count_of(list, "#format: frame checksums"); }

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---- the table of batch command lines ----

struct BatchCase {
    const char* name;
    Strings args;  // after --display=none --clock=virtual
    int status;
    int hash_lines = -1;  // with --hash=-: frame lines, and
    int headers = -1;     // header blocks on standard output
    Strings err_has = {};
    Strings err_lacks = {};
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

class BatchCommandLines : public testing::TestWithParam<BatchCase> {};

TEST_P(BatchCommandLines, StatusListsAndHints) {
    const BatchCase& c = GetParam();
    BatchFolder folder;
    const Outcome run = run_in(folder.dir.path(), c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.hash_lines >= 0) {
        EXPECT_EQ(frame_lines(run.out), size_t(c.hash_lines)) << run.out;
    }
    if (c.headers >= 0) {
        EXPECT_EQ(header_blocks(run.out), size_t(c.headers)) << run.out;
    }
    for (const std::string& part : c.err_has)
        EXPECT_NE(run.err.find(part), std::string::npos) << "wanted: " << part << "\n" << run.err;
    for (const std::string& part : c.err_lacks)
        EXPECT_EQ(run.err.find(part), std::string::npos) << "unwanted: " << part << "\n" << run.err;
}

const Strings three = {"FIVE.FLC", "SEVEN.FLC", "NINE.FLC"};

Strings with(Strings options, const Strings& files = three) {
    options.insert(options.end(), files.begin(), files.end());
    return options;
}

const BatchCase batch_cases[] = {
    {"each_file_once", with({"--each=1", "--hash=-"}), 0, 5 + 7 + 9, 3, {}, {"plays only"}},
    {"each_file_twice", with({"--each=2", "--hash=-"}), 0, 2 * (5 + 7 + 9), 3},
    // Esc ends the file playing; the next one starts and plays in full.
    {"esc_in_the_first_moves_to_the_second", with({"--each=1", "--hash=-", "--keys=esc@3p"}), 0, 3 + 7 + 9, 3},
    // Polls count from the batch's power-on: the 7th is the second file's 2nd.
    {"poll_moments_count_across_files", with({"--each=1", "--hash=-", "--keys=esc@7p"}), 0, 5 + 2 + 9, 3},
    // COUNT 0 plays until Esc: one Esc for each file.
    {"count_zero_ends_each_file_by_its_esc", with({"--each=0", "--hash=-", "--keys=esc@2p,esc@4p,esc@6p"}), 0,
     2 + 2 + 2, 3},
    {"letters_as_count_hinted",
     with({"--each=abc", "--hash=-", "--keys=esc@1p,esc@2p,esc@3p"}),
     0,
     3,
     3,
     {"'abc' counts as 0: plays until Esc"}},
    // The program's own outcome for a file it cannot open; the batch goes on.
    {"missing_file_in_the_middle",
     with({"--each=1", "--hash=-"}, {"FIVE.FLC", "MISSING.FLC", "NINE.FLC"}),
     0,
     5 + 9,
     3,
     {"cannot open MISSING.FLC"}},
    // Every run refused by the marker: the status is theirs, the hint said once.
    {"refused_by_the_marker", with({"--each=1", "--hash=-", "--marker=FLICS"}), 1, 0, 3},
    {"no_output_over_a_later_file",
     with({"--each=1", "--hash=NINE.FLC"}),
     2,
     -1,
     -1,
     {"--hash would overwrite the animation NINE.FLC"}},
    {"each_needs_a_file", {"--each=1"}, 2, -1, -1, {"--each: needs at least one FILE"}},
    // Without --each the program plays its FILE alone, as ever.
    {"several_files_without_each",
     {"--hash=-", "FIVE.FLC", "1", "SEVEN.FLC"},
     0,
     5,
     1,
     {"plays only the first file", "--each=COUNT"}},
};

INSTANTIATE_TEST_SUITE_P(Table, BatchCommandLines, testing::ValuesIn(batch_cases),
                         [](const testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST(BatchHints, TheMarkersHintIsSaidOnce) {
    BatchFolder folder;
    const Outcome run = run_in(folder.dir.path(), with({"--each=1", "--marker=FLICS"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(count_of(run.err, "nothing played"), 1u) << run.err;
}

// Each list of a batch is the list a run of that file alone writes.
TEST(BatchOutputs, TheHashListIsTheSingleRunsListsConcatenated) {
    BatchFolder folder;
    std::string singles;
    for (const std::string& file : three) singles += run_in(folder.dir.path(), {"--hash=-", file, "1"}).out;
    EXPECT_EQ(run_in(folder.dir.path(), with({"--each=1", "--hash=-"})).out, singles);
}

// Frames numbered on across files; the snapshot is the last file's last
// picture; one trace holding every run.
TEST(BatchOutputs, FramesNumberOnAndTheSnapshotIsTheLastFiles) {
    BatchFolder folder;
    const Outcome run =
        run_in(folder.dir.path(), with({"--each=1", "--frames=out", "--snapshot=last.png", "--trace=run.trace"}));
    ASSERT_EQ(run.status, 0) << run.err;
    Strings names;
    for (const auto& entry : fs::directory_iterator(folder.dir.file("out"))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 21u);
    EXPECT_EQ(names.front(), "00001.png");
    EXPECT_EQ(names.back(), "00021.png");
    // The 6th picture is the second file's first (colour 20), not a repeat.
    const auto fifth = fixture::read_indexed_png(folder.dir.file("out/00005.png"));
    const auto sixth = fixture::read_indexed_png(folder.dir.file("out/00006.png"));
    ASSERT_TRUE(fifth && sixth);
    EXPECT_EQ(fifth->pixels[0], 14);
    EXPECT_EQ(sixth->pixels[0], 20);
    const auto last = fixture::read_indexed_png(folder.dir.file("last.png"));
    const auto last_frame = fixture::read_indexed_png(folder.dir.file("out/00021.png"));
    ASSERT_TRUE(last && last_frame);
    EXPECT_EQ(last->pixels, last_frame->pixels);
    const std::string trace = slurp(folder.dir.file("run.trace"));
    for (const std::string& file : three)
        EXPECT_EQ(count_of(trace, "open \"" + file + "\""), 1u) << file << " in the trace";
    EXPECT_EQ(count_of(trace, "open \"CHUNK.NFO\""), 3u);
}

// A last file that played nothing: the snapshot is its picture at exit
// (the text screen), not the frame an earlier file left.
TEST(BatchOutputs, TheSnapshotOfALastFileThatPlayedNothing) {
    BatchFolder folder;
    const Outcome run = run_in(folder.dir.path(), {"--each=1", "--snapshot=last.png", "FIVE.FLC", "MISSING.FLC"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto last = fixture::read_indexed_png(folder.dir.file("last.png"));
    ASSERT_TRUE(last);
    EXPECT_NE(last->width, 320) << "the first file's last frame";
}

// Ctrl+C in a batch: the program ends the file playing on the Esc the host
// types, and no other file starts.
TEST(BatchInterrupt, CtrlCEndsTheWholeBatch) {
    BatchFolder folder;
    fixture::ChildSetup setup;
    setup.args = with({"--display=none", "--clock=virtual", "--each=0", "--hash=-"});
    setup.dir = folder.dir.path();
    fixture::Child child(setup);
    // COUNT 0: the first file plays until Esc; let it loop a while.
    std::this_thread::sleep_for(300ms);
    child.send(SIGINT);
    ASSERT_TRUE(child.wait(run_limit));
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    EXPECT_EQ(header_blocks(child.out()), 1u) << "a later file was started";
    EXPECT_GT(frame_lines(child.out()), 0u);
}

// ---- what carries from one run to the next ----

// The text page: a run the marker refuses leaves the screen as it was, so
// the next command's echo stands on the line below the first one's, where
// a fresh PC would show it on the top line.
TEST(BatchCarries, TheTextPageTheRunBeforeLeft) {
    BatchFolder folder;
    ASSERT_EQ(run_in(folder.dir.path(), {"--marker=FLICS", "--snapshot-exit=one.png", "FIVE.FLC", "1"}).status, 1);
    ASSERT_EQ(run_in(folder.dir.path(), {"--marker=FLICS", "--snapshot-exit=two.png", "SEVEN.FLC", "1"}).status, 1);
    ASSERT_EQ(
        run_in(folder.dir.path(), {"--marker=FLICS", "--snapshot-exit=both.png", "--each=1", "FIVE.FLC", "SEVEN.FLC"})
            .status,
        1);
    const auto one = fixture::read_indexed_png(folder.dir.file("one.png"));
    const auto two = fixture::read_indexed_png(folder.dir.file("two.png"));
    const auto both = fixture::read_indexed_png(folder.dir.file("both.png"));
    ASSERT_TRUE(one && two && both);
    ASSERT_EQ(both->width, one->width);
    const size_t row = size_t(one->width);
    // Scan lines of text line `n`: the glyphs' (0-12), or all 16 with the
    // cursor's underline, which stands after the last echo only.
    auto scan_lines = [&](const pc::Picture& p, size_t n, size_t count) {
        const auto from = p.pixels.begin() + std::ptrdiff_t(n * 16 * row);
        return std::vector<uint8_t>(from, from + std::ptrdiff_t(count * row));
    };
    EXPECT_EQ(scan_lines(*both, 0, 13), scan_lines(*one, 0, 13)) << "the first command's line stays";
    EXPECT_EQ(scan_lines(*both, 1, 16), scan_lines(*two, 0, 16)) << "the second command on the next line";
    EXPECT_NE(scan_lines(*both, 1, 16), scan_lines(*one, 1, 16));
}

// The first tick count a run reads, from its trace ("int1A 00 ... cx:dx=").
std::vector<std::string> tick_reads(const std::string& trace) {
    std::vector<std::string> reads;
    const std::regex read(R"(int1A 00[^\n]*cx:dx=([0-9A-F]{4}:[0-9A-F]{4}))");
    for (std::sregex_iterator it(trace.begin(), trace.end(), read), end; it != end; ++it) reads.push_back((*it)[1]);
    return reads;
}

// The tick clock runs on: the second file's first tick read is where the
// first file's run left the clock, not the power-on count of a run alone.
TEST(BatchCarries, TheTickClock) {
    BatchFolder folder;
    ASSERT_EQ(run_in(folder.dir.path(), {"--trace=five.trace", "FIVE.FLC", "1"}).status, 0);
    ASSERT_EQ(run_in(folder.dir.path(), {"--trace=seven.trace", "SEVEN.FLC", "1"}).status, 0);
    ASSERT_EQ(run_in(folder.dir.path(), {"--trace=both.trace", "--each=1", "FIVE.FLC", "SEVEN.FLC"}).status, 0);
    const auto five = tick_reads(slurp(folder.dir.file("five.trace")));
    const auto seven = tick_reads(slurp(folder.dir.file("seven.trace")));
    const auto both = tick_reads(slurp(folder.dir.file("both.trace")));
    ASSERT_FALSE(five.empty());
    ASSERT_EQ(both.size(), five.size() + seven.size());
    EXPECT_EQ(std::vector<std::string>(both.begin(), both.begin() + std::ptrdiff_t(five.size())), five);
    const std::string second_start = both[five.size()];
    EXPECT_NE(second_start, seven.front()) << "a fresh PC for the second file";
    EXPECT_GE(second_start, five.back()) << "the clock went back";
}

}  // namespace
