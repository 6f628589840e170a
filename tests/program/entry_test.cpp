// The entry: the marker-file gate, the order of the run, the repeat count.
#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <string>

#include "pc/bios/keyboard.h"
#include "support/run_fixture.h"

namespace {

using fixture::RunResult;
using fixture::RunSetup;

flicw::Bytes two_empty_frames() { return fixture::empty_frames_flic(flicw::flc_magic, 2, 0); }

// Index of the first trace line starting with `prefix`, or -1.
long first_line(const RunResult& r, const std::string& prefix) {
    for (size_t i = 0; i < r.lines.size(); ++i)
        if (r.lines[i].compare(0, prefix.size(), prefix) == 0) return long(i);
    // A missing line sorts below every real index, so a chain of less-than checks that starts from
    // 0 fails on it: with the query missing, 0 < -1 is false.
    return -1;
}

// ---- the marker gate ----

struct MarkerCase {
    const char* name;
    const char* content;  // nullptr: no marker file
    // Given apart from the pointer because a C string's length would stop at a zero byte: AB 00h
    // DK counts 5 here, while n() would give 2.
    size_t length;        // bytes of content (may hold 00h)
    const char* file_name;
    int status;
};
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

constexpr size_t n(const char* s) { return std::char_traits<char>::length(s); }

// The cases pin one rule: the first word must have K as its fifth character. CHUN K ends after
// four letters and CHUNNK has N fifth, so both give 1. A vertical tab, form feed or zero byte
// inside the word counts as a character, a CR is dropped, a tab ends the word and 1Ah ends the
// text. The literal after 1Ah is split off because a hex escape would take the C of CHUNK as a
// further digit.
const MarkerCase marker_cases[] = {
    {"missing", nullptr, 0, "CHUNK.NFO", 1},
    {"empty", "", 0, "CHUNK.NFO", 1},
    {"white_space_only", " \t\r\n\r\n\v\f ", n(" \t\r\n\r\n\v\f "), "CHUNK.NFO", 1},
    {"end_of_text_first",
     "\x1A"
     "CHUNK",
     6, "CHUNK.NFO", 1},
    {"end_of_text_inside_word",
     "CHU\x1A"
     "NK",
     6, "CHUNK.NFO", 1},
    {"four_letters", "CHUN K\r\n", n("CHUN K\r\n"), "CHUNK.NFO", 1},
    {"lower_case_k", "chunk\r\n", n("chunk\r\n"), "CHUNK.NFO", 1},
    {"k_sixth", "CHUNNK\r\n", n("CHUNNK\r\n"), "CHUNK.NFO", 1},
    {"tab_ends_word", "CHU\tNK", n("CHU\tNK"), "CHUNK.NFO", 1},
    {"five_capitals", "CHUNK", n("CHUNK"), "CHUNK.NFO", 0},
    {"eight_letters_k_fifth", "ABCDKXYZ rest", n("ABCDKXYZ rest"), "CHUNK.NFO", 0},
    {"vertical_tab_in_word", "AB\vDK", n("AB\vDK"), "CHUNK.NFO", 0},
    {"form_feed_in_word", "\f\fAB\fDK", n("\f\fAB\fDK"), "CHUNK.NFO", 0},
    {"cr_inside_word_is_dropped", "CHU\rNK", n("CHU\rNK"), "CHUNK.NFO", 0},
    {"zero_byte_in_word", "AB\0DK", 5, "CHUNK.NFO", 0},
    {"found_in_lower_case", "CHUNK\r\n", n("CHUNK\r\n"), "chunk.nfo", 0},
    {"leading_blank_lines", "\r\n\r\n  \t\r\nPLAYK\r\n", n("\r\n\r\n  \t\r\nPLAYK\r\n"), "CHUNK.NFO", 0},
    {"end_of_text_after_word",
     "CHUNK\x1A"
     "junk",
     10, "CHUNK.NFO", 0},
};

class MarkerGate : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerGate, StatusAndDisplay) {
    const MarkerCase& c = GetParam();
    RunSetup setup;
    // An empty string and no string are different cases: the first makes an empty marker file,
    // nullopt makes none.
    setup.marker = c.content ? std::optional<std::string>(std::string(c.content, c.length)) : std::nullopt;
    setup.marker_name = c.file_name;
    setup.flic = two_empty_frames();
    const RunResult r = fixture::run(setup);

    EXPECT_EQ(r.status, c.status);
    if (c.status == 1) {
        EXPECT_FALSE(r.has("int10 00")) << "the display must not change\n" << r.trace;
        EXPECT_FALSE(r.has("out")) << r.trace;
        EXPECT_FALSE(r.has("mem")) << r.trace;
        EXPECT_EQ(r.lines.back(), "int21 4C terminate al=01");
    } else {
        EXPECT_EQ(r.count("int10 00"), 2u) << r.trace;
        EXPECT_EQ(r.lines.back(), "int21 4C terminate al=00");
    }
}

// Googletest accepts only letters, digits and underscores in these names and wants them unique
// within the suite, so the name of a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, MarkerGate, ::testing::ValuesIn(marker_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkerGate, ModeIsRecordedBetweenTheOpenAndTheWordRead) {
    RunSetup setup;
    setup.flic = two_empty_frames();
    const RunResult r = fixture::run(setup);
    ASSERT_EQ(r.status, 0);
    const long open = first_line(r, "int21 3D open \"CHUNK.NFO\" al=00");
    const long query = first_line(r, "int10 0F");
    const long read = first_line(r, "int21 3F read bx=0005");
    const long close = first_line(r, "int21 3E close bx=0005");
    const long set = first_line(r, "int10 00 set mode al=13");
    // Index 0 means nothing is traced before the marker's open, and it anchors the comparisons
    // below.
    EXPECT_EQ(open, 0) << r.trace;
    EXPECT_LT(open, query);
    EXPECT_LT(query, read);
    EXPECT_LT(read, close);
    EXPECT_LT(close, set);
}

TEST(MarkerGate, WordIsReadAcrossTextBlocks) {
    // The word starts near the end of the first text block and ends in the
    // second; a CR pair before it is dropped like any other.
    RunSetup setup;
    // The word takes bytes 510 to 514 of the file, after 508 spaces, CR and LF. A 512-byte block
    // thus ends after CH and leaves UNK for the next one.
    setup.marker = std::string(508, ' ') + "\r\nCHUNK";
    setup.flic = two_empty_frames();
    const RunResult r = fixture::run(setup);
    EXPECT_EQ(r.status, 0) << r.trace;
    EXPECT_GE(r.count("int21 3F read bx=0005"), 2u);
}

// ---- without arguments ----

TEST(Entry, WithoutArgumentsTheDisplayStillGoesToModeTwentyAndBack) {
    RunSetup setup;
    setup.args = {};
    const RunResult r = fixture::run(setup);
    EXPECT_EQ(r.status, 0);
    // With no name given the program still tries an open, so two lines are expected, the marker's
    // and the failing one; cf=1 is the carry flag by which DOS reports an error.
    const auto opens = r.lines_starting("int21 3D");
    ASSERT_EQ(opens.size(), 2u) << r.trace;
    EXPECT_NE(opens[1].find("cf=1"), std::string::npos) << opens[1];
    EXPECT_EQ(r.count("int10 00 set mode al=13"), 1u);
    EXPECT_EQ(r.count("int10 00 set mode al=03"), 1u);
    EXPECT_EQ(r.count("int21 09"), 1u);
    EXPECT_EQ(r.lines.back(), "int21 4C terminate al=00");
}

TEST(Entry, MissingAnimationEndsWithStatusZeroAfterTheRestore) {
    RunSetup setup;
    setup.args = {"NOSUCH.FLI", "1"};
    const RunResult r = fixture::run(setup);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.count("int21 3F"), 1u) << "only the marker file is read";
    // Nothing of the player runs after the failed open: the restore follows.
    const long open = first_line(r, "int21 3D open \"NOSUCH.FLI\" al=00 -> cf=1");
    // Stops here when the line is absent: -1 cast to size_t and increased by one is 0, so the next
    // check would look at the first trace line.
    ASSERT_GE(open, 0) << r.trace;
    EXPECT_EQ(r.lines[size_t(open) + 1], "int10 00 set mode al=03");
}

// ---- the repeat count ----

struct CountCase {
    const char* name;
    std::vector<std::string> args;  // after the animation name
    // Counted in polls, one for each frame end: Esc at poll 7 falls in pass (7 + 1) / 2 = 4, which
    // is 3 rewinds.
    uint32_t esc_at_poll;           // 0: none
    uint32_t stop_at_poll;          // 0: none
    // The count is kept in 16 bits, so 65539 plays 65539 - 65536 = 3 passes with 2 rewinds, -65535
    // plays 1 and -1 stands for 65535. A count that is 0, absent or not a number repeats until
    // Esc.
    size_t rewinds;                 // passes after the first
    bool cut_off;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

// The animation has 2 frames, so frame end k belongs to pass (k + 1) / 2.
const CountCase count_cases[] = {
    {"three", {"3"}, 0, 0, 2, false},
    {"one", {"1"}, 0, 0, 0, false},
    {"digit_then_letter", {"2x"}, 0, 0, 1, false},
    {"space_plus_four", {" +4"}, 0, 0, 3, false},
    {"wraps_above_65535", {"65539"}, 0, 0, 2, false},
    {"leading_tab_and_newline", {"\t\n5"}, 0, 0, 4, false},
    {"zero_until_esc", {"0"}, 7, 0, 3, false},
    {"letters_until_esc", {"abc"}, 5, 0, 2, false},
    {"missing_until_esc", {}, 3, 0, 1, false},
    {"minus_zero_until_esc", {"-0"}, 3, 0, 1, false},
    {"minus_one_is_65535_passes", {"-1"}, 0, 201, 100, true},
    {"minus_65535_is_one_pass", {"-65535"}, 0, 0, 0, false},
};

class RepeatCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RepeatCount, PassesPlayed) {
    const CountCase& c = GetParam();
    RunSetup setup;
    setup.flic = two_empty_frames();
    setup.args = {"ANIM.FLC"};
    setup.args.insert(setup.args.end(), c.args.begin(), c.args.end());
    if (c.esc_at_poll) setup.keys.push_back({c.esc_at_poll, pc::keys::esc});
    if (c.stop_at_poll) setup.stop_at_poll = c.stop_at_poll;
    const RunResult r = fixture::run(setup);

    EXPECT_EQ(r.cut_off, c.cut_off);
    // 80h is 128, the first byte after the FLIC header, so a rewind goes back to the frames and
    // not to the header. The next check allows no seek to any other place.
    EXPECT_EQ(r.count("int21 42 seek bx=0005 al=00 cx:dx=0000:0080"), c.rewinds) << r.trace;
    EXPECT_EQ(r.count("int21 42"), c.rewinds);
    if (!c.cut_off) {
        EXPECT_EQ(r.status, 0);
        // Without Esc each frame end polls once: 2 rewinds are 3 passes and 6 polls. With Esc the
        // run ends at that very poll.
        EXPECT_EQ(r.polls, c.esc_at_poll ? c.esc_at_poll : 2 * (c.rewinds + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RepeatCount, ::testing::ValuesIn(count_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
