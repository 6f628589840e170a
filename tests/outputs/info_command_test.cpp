// --info for a reader and for scripts: the length and rate of a pass and
// the counts by type that the summary gives, the summary against the full
// listing, and several files in one command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/info/flic_survey.h"
#include "host/info/info_json.h"
#include "host/info/info_text.h"
#include "host/info/pass_summary.h"
#include "support/binary_run.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "tools/flic_encoders.h"

namespace {

using flicw::Bytes;

// A timer tick: 65536 PIT clocks of 1193182 Hz.
constexpr double tick_seconds = 65536.0 / 1193182.0;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

size_t lines_starting(const std::vector<std::string>& lines, const std::string& start) {
    return size_t(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

flicw::FlicFile file_of(uint16_t magic, uint32_t speed, int frames) {
    flicw::FlicFile f;
    f.header.magic = magic;
    f.header.width = 16;
    f.header.height = 8;
    f.header.speed = speed;
    for (int i = 0; i < frames; ++i) f.add_frame(flicw::frame({flicw::black()}));
    return f;
}

// ---- the length and rate of a pass ----

struct TimingCase {
    const char* name;
    Bytes file;
    uint64_t ticks;                           // of one pass
    std::optional<double> frames_per_second;  // the effective rate
    std::optional<double> stated_frames_per_second;
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class PassTiming : public testing::TestWithParam<TimingCase> {};

TEST_P(PassTiming, IsFrameEndsTimesWholeTicks) {
    const TimingCase& c = GetParam();
    const host::PassSummary s = host::summarize_pass(host::inspect_flic(c.file));
    EXPECT_EQ(s.ticks, c.ticks);
    EXPECT_NEAR(s.seconds, double(c.ticks) * tick_seconds, 1e-9);
    // -1 stands for none: a rate where there should be none fails too.
    EXPECT_NEAR(s.frames_per_second.value_or(-1), c.frames_per_second.value_or(-1), 1e-6);
    EXPECT_NEAR(s.stated_frames_per_second.value_or(-1), c.stated_frames_per_second.value_or(-1), 1e-6);
}

Bytes flc_after_a_prefix() {
    flicw::FlicFile f;
    f.header.width = 16;
    f.header.height = 8;
    f.header.speed = 110;  // 2 ticks
    f.header.frames = 3;   // the player counts the prefix among them
    f.add_prefix(Bytes(10, 0)).add_frame(flicw::frame({flicw::black()})).add_frame(flicw::Frame{});
    return f.bytes();
}

Bytes header_counting_frames_the_data_lacks() {
    flicw::FlicFile f = file_of(flicw::flc_magic, 550, 0);
    f.header.frames = 4;
    return f.bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PassTiming,
    testing::Values(
        // 5/70 s asked for, 1 whole tick waited: faster than the header says.
        TimingCase{"fli_rounds_down_to_whole_ticks", file_of(flicw::fli_magic, 5, 3).bytes(), 3, 1 / tick_seconds,
                   14.0},
        TimingCase{"flc_in_milliseconds", file_of(flicw::flc_magic, 1000, 4).bytes(), 4 * 18, 1 / (18 * tick_seconds),
                   1.0},
        TimingCase{"prefix_chunk_is_a_frame_end_of_the_pass", flc_after_a_prefix(), 3 * 2, 1 / (2 * tick_seconds),
                   1000.0 / 110},
        TimingCase{"speed_below_one_tick_does_not_wait", file_of(flicw::flc_magic, 54, 2).bytes(), 0, std::nullopt,
                   1000.0 / 54},
        TimingCase{"speed_zero", file_of(flicw::fli_magic, 0, 2).bytes(), 0, std::nullopt, std::nullopt},
        TimingCase{"no_frame_ends", header_counting_frames_the_data_lacks(), 0, std::nullopt, 1000.0 / 550}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PassTypes, CountsEveryFrameLevelChunkAndSubChunkThePassWalksByType) {
    flicw::FlicFile f;
    f.header.width = 16;
    f.header.height = 8;
    f.header.frames = 4;
    f.add_prefix(Bytes(10, 0))
        .add_frame(flicw::frame({flicw::pstamp(Bytes(4, 0)), flicw::black(), flicw::raw_chunk(5, {1, 2})}))
        .add_frame(flicw::frame({flicw::black(), flicw::black()}))
        .add_frame(flicw::frame({}, 0x1234))
        .add_frame(flicw::frame({flicw::black()}));  // past the header's count: not in the pass
    const host::PassSummary s = host::summarize_pass(host::inspect_flic(f.bytes()));
    auto pairs = [](const std::vector<host::TypeCount>& counts) {
        std::vector<std::pair<uint16_t, uint64_t>> out;
        for (const host::TypeCount& c : counts) out.push_back({c.type, c.count});
        return out;
    };
    using Pairs = std::vector<std::pair<uint16_t, uint64_t>>;
    EXPECT_EQ(pairs(s.frame_types), (Pairs{{0x1234, 1}, {0xF100, 1}, {0xF1FA, 2}}));
    EXPECT_EQ(pairs(s.chunk_types), (Pairs{{5, 1}, {13, 3}, {18, 1}}));
}

// ---- the command ----

fixture::BinaryRun info(const fixture::TempDir& dir, const std::string& args) {
    return fixture::run_binary(dir.path(), "--info " + args);
}

// Python's JSON reader stands in for a script: `program` gets the parsed
// document as `d` and prints what the test compares.
std::string read_json(const fixture::TempDir& dir, const std::string& json, const std::string& program) {
    dir.write("report.json", json);
    dir.write("read.py", "import json,sys\nd = json.load(open(sys.argv[1]))\n" + program + "\n");
    const std::string out = dir.file("read.txt").string();
    const std::string command = "python3 " + fixture::shell_quote(dir.file("read.py").string()) + " " +
                                fixture::shell_quote(dir.file("report.json").string()) + " >" +
                                fixture::shell_quote(out) + " 2>&1";
    const int status = std::system(command.c_str());
    const Bytes printed = fixture::read_file(out);
    const std::string text(printed.begin(), printed.end());
    EXPECT_EQ(status, 0) << text;
    return text;
}

bool have_python() { return std::system("python3 -c 'import json' >/dev/null 2>&1") == 0; }

// A reader's view of the classic sample: a screenful, with every part of the
// summary, and the ring frame as a note, not a warning.
TEST(InfoSummary, RealSampleFitsAScreenAndHoldsEveryPart) {
    FLICPLAY_NEED_SAMPLES();
    fixture::TempDir dir;
    const std::string path = fixture::shell_quote(fixture::shared_samples_dir() + "/real/pillow_a.fli");
    const fixture::BinaryRun run = info(dir, path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    EXPECT_LE(lines.size(), 60u);
    for (const char* field :
         {"magic       AF11h (FLI)", "frames      384", "size        320 x 200", "depth ", "flags ",
          "speed       5 x 1/70 s: 1 tick per frame (54.9 ms)", "file size ", "pass        384 ",
          "length      21.09 s per pass: 384 frame ends x 1 tick",
          "rate        18.21 frames per second (the header's speed asks for 14.00)",
          "frame types F1FAh frame                384", "chunk types 11    COLOR_64               3",
          "            12    DELTA_FLI            172", "            15    BYTE_RUN               1",
          "note: the last frame, at 95908 (size 6272), is the usual ring frame"})
        EXPECT_TRUE(has_line_starting(lines, field)) << field << "\n" << run.out;
    EXPECT_EQ(lines_starting(lines, "warning: "), 0u) << run.out;
    EXPECT_EQ(lines_starting(lines, "frame "), 1u) << "only the frame types, no frame listing";

    const fixture::BinaryRun listed = info(dir, "--chunks " + path);
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::vector<std::string> all = lines_of(listed.out);
    EXPECT_EQ(lines_starting(all, "frame ") - 1, 384u);
    EXPECT_EQ(lines_starting(all, "  chunk "), 3u + 172 + 1);
    for (const std::string& line : lines) EXPECT_TRUE(has_line_starting(all, line)) << "summary line missing: " << line;
}

// The JSON has the listing and the summary; the counts by type and the
// length must agree with the frames it lists.
TEST(InfoSummary, RealSampleJsonCountsAgreeWithItsListing) {
    FLICPLAY_NEED_SAMPLES();
    if (!have_python()) GTEST_SKIP() << "python3 is not available";
    fixture::TempDir dir;
    const fixture::BinaryRun run =
        info(dir, "--json " + fixture::shell_quote(fixture::shared_samples_dir() + "/real/pillow_2422.flc"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string read = read_json(dir, run.out, R"(
from collections import Counter
frames = Counter(f['type'] for f in d['frames'])
chunks = Counter(c['type'] for f in d['frames'] for c in f['chunks'])
print(frames == {t['type']: t['count'] for t in d['frame_types']})
print(chunks == {t['type']: t['count'] for t in d['chunk_types']})
print(d['pass']['ticks'] == len(d['frames']) * d['header']['ticks_per_frame'])
print(abs(d['pass']['seconds'] - d['pass']['ticks'] * 65536 / 1193182) < 1e-9)
print(abs(d['pass']['frames_per_second'] - len(d['frames']) / d['pass']['seconds']) < 1e-9)
print(round(d['header']['stated_frames_per_second'], 6))
print(sorted(w['code'] for w in d['warnings']), [n['code'] for n in d['notes']]))");
    EXPECT_EQ(read, "True\nTrue\nTrue\nTrue\nTrue\n5.847953\n['frames_unread', 'prefix'] ['ring_frame']\n");
}

// A file with the same fault in every frame: the summary gives the kind
// once with the count of the rest; the listing gives the first ten.
TEST(InfoSummary, ShowsEachKindOfWarningOnceWithHowManyMore) {
    flicw::FlicFile f = file_of(flicw::flc_magic, 0, 0);
    for (int i = 0; i < 12; ++i) f.add_frame(flicw::frame({flicw::raw_chunk(5, {})}));
    f.header.width = 400;
    fixture::TempDir dir;
    dir.write("FAULTY.FLC", f.bytes());
    const std::vector<std::string> summary = lines_of(info(dir, "FAULTY.FLC").out);
    EXPECT_EQ(lines_starting(summary, "warning: sub-chunk at "), 1u);
    EXPECT_TRUE(
        has_line_starting(summary, "warning: ... and 11 more of the kind unknown_chunk (--chunks lists the first 10)"));
    EXPECT_EQ(lines_starting(summary, "warning: width 400"), 1u);
    EXPECT_EQ(lines_starting(summary, "warning: "), 3u);

    const std::vector<std::string> listed = lines_of(info(dir, "--chunks FAULTY.FLC").out);
    EXPECT_EQ(lines_starting(listed, "warning: sub-chunk at "), 10u);
    EXPECT_TRUE(has_line_starting(listed, "warning: ... and 2 more of the kind unknown_chunk"));
}

TEST(InfoCommandLine, ChunksGoesWithInfo) {
    fixture::TempDir dir;
    const fixture::BinaryRun run = fixture::run_binary(dir.path(), "--chunks ANIM.FLC");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--chunks"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

// Scripts are written from the README: every key any report holds, on a
// clean file, a real one and a broken one, must be described there.
TEST(InfoJson, EveryKeyIsInTheReadme) {
    FLICPLAY_NEED_SAMPLES();
    if (!have_python()) GTEST_SKIP() << "python3 is not available";
    fixture::TempDir dir;
    const std::string samples = fixture::shared_samples_dir();
    const fixture::BinaryRun run =
        info(dir, "--json " + fixture::shell_quote(samples + "/real/pillow_2422.flc") + " " +
                      fixture::shell_quote(samples + "/malformed/pillow_fli_oob/03r/03r00.fli") + " MISSING.FLC");
    const std::string keys = read_json(dir, run.out, R"(
keys = set()
def walk(v, in_counts):
    if isinstance(v, dict):
        for k, x in v.items():
            if not in_counts: keys.add(k)
            walk(x, k == 'unlisted_warnings')
    elif isinstance(v, list):
        for x in v: walk(x, False)
walk(d, False)
print('\n'.join(sorted(keys))))");
    const Bytes readme_bytes = fixture::read_file(std::string(FLICPLAY_TEST_DATA) + "/../../README.md");
    const std::string readme(readme_bytes.begin(), readme_bytes.end());
    const size_t from = readme.find("### JSON (`--json`)");
    ASSERT_NE(from, std::string::npos);
    const std::string section = readme.substr(from, readme.find("\n## ", from) - from);
    const std::vector<std::string> names = lines_of(keys);
    EXPECT_GT(names.size(), 30u);
    for (const std::string& key : names)
        EXPECT_NE(section.find("`" + key + "`"), std::string::npos) << key << " is not in the README's JSON section";
}

// ---- a listing larger than the pieces it is printed in ----

// A file of 4000 frames of 12 sub-chunks each lists about 3 MB, printed in
// pieces as it is made: what the command prints is the report whole, in
// text and in JSON, nothing lost or doubled where one piece meets the next.
TEST(InfoListingInPieces, PrintsTheWholeReportOfAFileOfManyChunks) {
    flicw::FlicFile f = file_of(flicw::flc_magic, 1, 0);
    for (int i = 0; i < 4000; ++i) f.add_frame(flicw::frame(std::vector<flicw::Chunk>(12, flicw::black())));
    const Bytes bytes = f.bytes();
    fixture::TempDir dir;
    dir.write("DENSE.FLC", bytes);
    const host::FlicReport report = host::inspect_flic(bytes);
    const std::string text = host::info_text(report, "DENSE.FLC", host::InfoListing::every_chunk);
    ASSERT_GT(text.size(), 20 * host::PieceBuffer::piece_bytes);
    const fixture::BinaryRun listed = info(dir, "--chunks DENSE.FLC");
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_TRUE(listed.out == text) << "printed " << listed.out.size() << " bytes of " << text.size();
    const fixture::BinaryRun json = info(dir, "--json DENSE.FLC");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(json.out == host::info_json(report, "DENSE.FLC") + "\n") << "printed " << json.out.size() << " bytes";
}

// ---- several files ----

struct SeveralFiles : testing::Test {
    SeveralFiles() {
        dir.write("ONE.FLI", file_of(flicw::fli_magic, 5, 1).bytes());
        dir.write("TWO.FLC", file_of(flicw::flc_magic, 110, 2).bytes());
    }
    fixture::TempDir dir;
};

TEST_F(SeveralFiles, TextReportsFollowOneAnotherInTheOrderGiven) {
    const fixture::BinaryRun run = info(dir, "TWO.FLC ONE.FLI");
    ASSERT_EQ(run.status, 0) << run.err;
    const fixture::BinaryRun two = info(dir, "TWO.FLC"), one = info(dir, "ONE.FLI");
    EXPECT_EQ(run.out, two.out + "\n" + one.out);
}

TEST_F(SeveralFiles, JsonIsAnArrayOfTheReportsAndOneFileStaysAnObject) {
    if (!have_python()) GTEST_SKIP() << "python3 is not available";
    const fixture::BinaryRun several = info(dir, "--json TWO.FLC ONE.FLI");
    ASSERT_EQ(several.status, 0) << several.err;
    EXPECT_EQ(read_json(dir, several.out, "print([(r['file'], r['pass']['frames']) for r in d])"),
              "[('TWO.FLC', 2), ('ONE.FLI', 1)]\n");
    const fixture::BinaryRun one = info(dir, "--json ONE.FLI");
    EXPECT_EQ(read_json(dir, one.out, "print(d['file'], d['pass']['frames'])"), "ONE.FLI 1\n");
    // The array holds the single reports as they are.
    EXPECT_NE(several.out.find(one.out.substr(0, one.out.size() - 1)), std::string::npos);
}

// A file that cannot be read does not hide the others: they are described,
// it is named on standard error and, in JSON, stands in its place with the
// reason, so that the array still follows the arguments; the status says
// that something was missed.
TEST_F(SeveralFiles, AFileThatCannotBeReadKeepsItsPlaceAndTheStatusIsTwo) {
    const fixture::BinaryRun text = info(dir, "ONE.FLI MISSING.FLC TWO.FLC");
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.out, info(dir, "ONE.FLI").out + "\n" + info(dir, "TWO.FLC").out);
    EXPECT_NE(text.err.find("MISSING.FLC"), std::string::npos) << text.err;

    if (!have_python()) GTEST_SKIP() << "python3 is not available";
    const fixture::BinaryRun json = info(dir, "--json ONE.FLI MISSING.FLC TWO.FLC");
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(read_json(dir, json.out, "print([(r['file'], 'error' in r, 'pass' in r) for r in d])"),
              "[('ONE.FLI', False, True), ('MISSING.FLC', True, False), ('TWO.FLC', False, True)]\n");
}

}  // namespace
