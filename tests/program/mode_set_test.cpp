// Setting the planar 256-colour modes: the exact programming, the picture
// it gives, and the video state every mode set leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/picture.h"
#include "pc/trace.h"
#include "support/decoder_bench.h"
#include "support/run_fixture.h"
#include "video/row_output.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace {

using Lines = std::vector<std::string>;

// A fresh PC in its start mode, with the state tables at start-up values.
void fresh_pc() {
    // These tables are globals that outlive a test, so without the resets a result would hang on
    // which test ran before.
    reset_video_state();
    reset_row_output();
    pc::install_machine(fixture::virtual_clock_config());
}

// The trace lines of one call of set_video_mode.
Lines traced_mode_set(int16_t mode) {
    // The inner block ends the Trace before the text is read, since a line may still be held back
    // while repeats are folded into it. The machine's pointer is cleared first, so that it does
    // not outlive the Trace.
    std::ostringstream text;
    {
        pc::Trace trace(text);
        pc::machine().trace = &trace;
        EXPECT_EQ(set_video_mode(mode), 0);
        pc::machine().trace = nullptr;
    }
    return fixture::trace_lines(text.str());
}

bool starts_with(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

int hex_after_arrow(const std::string& line) { return std::stoi(line.substr(line.find("-> ") + 3, 2), nullptr, 16); }

// Lines from the BIOS call up to the retrace wait, with the one value the
// program reads back (CRTC 11h) taken from the trace itself.
struct PlanarCase {
    int16_t mode;
    bool timing_480;
    // CRTC register 9 set to 40h shows each row on one scan line instead of two, which doubles the
    // rows: 200 becomes 400, 240 becomes 480.
    bool single_scan;
    int rows;
};

// `actual` is the whole trace, with the BIOS call at index 0. The returned list leaves that call
// out, so its entry 0 stands against actual[1].
Lines expected_programming(const PlanarCase& c, const Lines& actual) {
    // A word written to an index port carries the register in its low byte and the value in its
    // high byte: 0604 puts 06h in sequencer register 4, which turns chain-4 off.
    Lines e = {"out16 3C4 0604"};
    if (c.timing_480) {
        e.push_back("out16 3C4 0100");
        e.push_back("out8 3C2 E3");
        e.push_back("out16 3C4 0300");
        e.push_back("out8 3D4 11");
        // The read-back value is the BIOS's; the write clears its bit 7.
        std::string read = actual.size() > 6 ? actual[6] : "";
        // Index 6 counts the BIOS call and the five writes that come before the read.
        EXPECT_TRUE(starts_with(read, "in8 3D5 -> ")) << read;
        char line[32];
        std::snprintf(line, sizeof line, "out8 3D5 %02X", hex_after_arrow(read) & 0x7F);
        // The read line is copied from the trace, so a different BIOS value still passes, but the
        // write must follow from it: 8E read demands 0E written. Bit 7 write-protects the low CRTC
        // registers, so 0D06 below would be ignored while it is set.
        e.push_back(read);
        e.push_back(line);
        for (const char* pair : {"0D06", "3E07", "EA10", "AC11", "DF12", "E715", "0616"})
            e.push_back(std::string("out16 3D4 ") + pair);
    }
    if (c.single_scan) e.push_back("out16 3D4 4009");
    // Map mask 0F opens all four planes before the fill, so 32768 words clear 65536 bytes in each
    // of them. The last two writes switch the CRTC from doubleword to byte addressing, to suit the
    // unchained planes.
    for (const char* l : {"out16 3C4 0F02", "mem16 A000:0000 0000 x32768", "out16 3D4 0014", "out16 3D4 E317"})
        e.push_back(l);
    return e;
}

// The index written once to 3C8h moves on after each three components, so entries F8h to FFh get
// black and white in turn. With interrupts off, no handler can touch the DAC between the index and
// its data.
const Lines fixed_dac_load = {
    "cli",
    "out8 3C8 F8",
    "out8 3C9 00 x3",
    "out8 3C9 3F x3",
    "out8 3C9 00 x3",
    "out8 3C9 3F x3",
    "out8 3C9 00 x3",
    "out8 3C9 3F x3",
    "out8 3C9 00 x3",
    "out8 3C9 3F x3",
    "sti",
};

class PlanarModeSet : public ::testing::TestWithParam<PlanarCase> {};

TEST_P(PlanarModeSet, ProgramsTheVgaInOrderAndLoadsTheFixedDacEntries) {
    const PlanarCase c = GetParam();
    fresh_pc();
    Lines lines = traced_mode_set(c.mode);
    ASSERT_GE(lines.size(), 2u);

    // One BIOS call, mode 13h, comes first.
    EXPECT_TRUE(starts_with(lines[0], "int10 00")) << lines[0];
    EXPECT_NE(lines[0].find("13"), std::string::npos) << lines[0];
    Lines rest(lines.begin() + 1, lines.end());

    Lines programming = expected_programming(c, lines);
    ASSERT_GE(rest.size(), programming.size());
    EXPECT_EQ(Lines(rest.begin(), rest.begin() + programming.size()), programming);

    // Then the retrace wait: reads of 3DAh until one shows bit 3.
    size_t at = programming.size();
    size_t reads = 0;
    while (at < rest.size() && starts_with(rest[at], "in8 3DA -> ")) {
        // A read is the last when no other 3DAh read follows it, and it alone may show bit 3: 00,
        // 01, 09 pass, while 09 followed by another read fails.
        const bool last = at + 1 == rest.size() || !starts_with(rest[at + 1], "in8 3DA");
        EXPECT_EQ((hex_after_arrow(rest[at]) & 0x08) != 0, last) << rest[at];
        ++at;
        ++reads;
    }
    EXPECT_GE(reads, 1u);
    // Everything left must be the DAC load, so a stray port write after the retrace wait fails
    // here too.
    EXPECT_EQ(Lines(rest.begin() + at, rest.end()), fixed_dac_load);
}

TEST_P(PlanarModeSet, PictureHasTheModesRowsAndIsBlank) {
    const PlanarCase c = GetParam();
    fresh_pc();
    set_video_mode(c.mode);
    pc::Picture picture;
    pc::render_picture(pc::machine(), picture);
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, c.rows);
    EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), 0), ptrdiff_t(picture.pixels.size()));
    for (int entry = 248; entry < 256; ++entry) {
        const uint8_t v = entry % 2 ? 63 : 0;
        EXPECT_EQ(pc::machine().vga.dac[entry], (std::array<uint8_t, 3>{v, v, v})) << entry;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PlanarModeSet,
                         ::testing::Values(PlanarCase{20, false, false, 200}, PlanarCase{21, false, true, 400},
                                           PlanarCase{22, true, false, 240}, PlanarCase{23, true, true, 480}),
                         [](const auto& info) { return "mode" + std::to_string(info.param.mode); });

TEST(ModeSet, ClearsEveryPlaneInFull) {
    fresh_pc();
    // Fills the planes with a non-zero byte, so that the zeros counted below come from the mode
    // set and not from a fresh machine.
    pc::machine().vga.planes.fill(0x5A);
    set_video_mode(20);
    const auto& bytes = pc::machine().vga.planes.bytes;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 4 * 65536);
}

TEST(ModeSet, Mode20StateThenSetupNoneThenOutOfRange) {
    fresh_pc();
    set_video_mode(20);
    const VideoStateRecord after20 = VideoState;
    EXPECT_EQ(after20.mode, 20);
    EXPECT_EQ(after20.bios_page, 0);
    EXPECT_EQ(after20.retrace_wait, 1);
    EXPECT_EQ(after20.color_count, 256);
    EXPECT_EQ(after20.bytes_per_row, 80);
    EXPECT_EQ(after20.page_segment, 0xA000);
    EXPECT_EQ(after20.page_size, 16000);
    EXPECT_EQ(after20.screen_height, 200);
    EXPECT_EQ(AnimationBuffer.data, InternalBuffer);
    EXPECT_EQ(AnimationBuffer.size, 4096);

    // Modes 8 and 10 record the number and touch nothing else.
    VideoState.bios_page = 7;
    EXPECT_TRUE(traced_mode_set(10).empty());
    VideoStateRecord expected = after20;
    expected.mode = 10;
    EXPECT_EQ(std::memcmp(&VideoState, &expected, sizeof expected), 0);
    EXPECT_EQ(VideoState.bios_page, 0);

    // Above 29 nothing at all happens.
    for (int16_t mode : {30, 31, 0x7FFF}) {
        EXPECT_TRUE(traced_mode_set(mode).empty()) << mode;
        EXPECT_EQ(std::memcmp(&VideoState, &expected, sizeof expected), 0) << mode;
    }
}

TEST(ModeSet, SecondSetOfTheSameModeRepeatsEveryStep) {
    fresh_pc();
    Lines first = traced_mode_set(20);
    Lines second = traced_mode_set(20);
    // The number of retrace reads depends on where the beam is.
    auto without_retrace = [](Lines l) {
        l.erase(std::remove_if(l.begin(), l.end(), [](const std::string& s) { return starts_with(s, "in8 3DA"); }),
                l.end());
        return l;
    };
    EXPECT_EQ(without_retrace(first), without_retrace(second));
}

// DAC data writes as the trace folds them: runs of one value in one line.
Lines dac_data_lines(const std::vector<uint8_t>& components) {
    Lines lines;
    for (size_t i = 0; i < components.size();) {
        // Runs go across entry borders: components 0 0 0 0 0 42 fold to "00 x5" and "2A". A lone
        // value gets no count.
        size_t run = 1;
        while (i + run < components.size() && components[i + run] == components[i]) ++run;
        char line[32];
        std::snprintf(line, sizeof line, "out8 3C9 %02X", components[i]);
        lines.push_back(run > 1 ? std::string(line) + " x" + std::to_string(run) : line);
        i += run;
    }
    return lines;
}

TEST(ModeSet, CompletionExtrasOf16ColourModes) {
    const std::vector<uint8_t> standard16 = {0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42,
                                             0,  42, 42, 21, 0,  42, 42, 42, 21, 21, 21, 21, 21, 63, 21, 63,
                                             21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};
    struct Case {
        int16_t mode;
        // The DAC entry the load begins at; mode 17 leaves entry 0 alone and writes entry 1 only.
        uint8_t first;
        std::vector<uint8_t> components;
        std::array<uint8_t, 16> palette_registers;
    };
    const Case cases[] = {
        {17, 1, {63, 63, 63}, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
        {18, 0, standard16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        fresh_pc();
        Lines lines = traced_mode_set(c.mode);
        // Each search starts where the one before ended, so finding all three proves the order:
        // graphics register 1, then cli, then sti.
        auto gc = std::find(lines.begin(), lines.end(), "out16 3CE 0F01");
        ASSERT_NE(gc, lines.end());
        auto cli = std::find(gc, lines.end(), "cli");
        ASSERT_NE(cli, lines.end());
        auto sti = std::find(cli, lines.end(), "sti");
        ASSERT_NE(sti, lines.end());
        char index[16];
        std::snprintf(index, sizeof index, "out8 3C8 %02X", c.first);
        Lines expected = {"cli", index};
        for (const std::string& l : dac_data_lines(c.components)) expected.push_back(l);
        expected.push_back("sti");
        EXPECT_EQ(Lines(cli, sti + 1), expected);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "cli"), 1);

        const pc::Vga& vga = pc::machine().vga;
        EXPECT_EQ(vga.gc[1], 0x0F);
        EXPECT_EQ(vga.ac[0x10] & 0x08, 0) << "background intensity, not blinking";
        for (int i = 0; i < 16; ++i) EXPECT_EQ(vga.ac[i], c.palette_registers[i]) << i;
        EXPECT_EQ(vga.ac[0x11], 0);
        for (size_t e = 0; e < c.components.size() / 3; ++e)
            for (int k = 0; k < 3; ++k) EXPECT_EQ(vga.dac[c.first + e][k], c.components[3 * e + k]) << e << "," << k;
    }
}

TEST(ModeSet, TextModeCompletionLoadsNoDacAndNoGraphicsRegister) {
    fresh_pc();
    // Mode 20 goes first so that color_count and bytes_per_row hold 256 and 80; the zeros checked
    // below must then come from the text mode set.
    set_video_mode(20);
    Lines lines = traced_mode_set(3);
    for (const std::string& l : lines) {
        EXPECT_FALSE(starts_with(l, "out8 3C8") || starts_with(l, "out8 3C9")) << l;
        EXPECT_FALSE(starts_with(l, "out16 3CE")) << l;
    }
    EXPECT_EQ(VideoState.color_count, 0);
    EXPECT_EQ(VideoState.bytes_per_row, 0);
    EXPECT_EQ(VideoState.page_segment, 0xB800);
    // 80 by 25 cells of two bytes take 4000 bytes of the 4096-byte page, and screen_height counts
    // text rows here.
    EXPECT_EQ(VideoState.page_size, 4096);
    EXPECT_EQ(VideoState.screen_height, 25);
}

TEST(ModeSet, FontVectorPointsAtTheRomShapes) {
    fresh_pc();
    std::ostringstream text;
    {
        pc::Trace trace(text);
        pc::machine().trace = &trace;
        reset_graphics_font_vector();
        pc::machine().trace = nullptr;
    }
    // Interrupt 43h has its vector at 4 * 43h = 10Ch, offset word first and segment after it,
    // which makes F000:FA6E.
    EXPECT_EQ(fixture::trace_lines(text.str()), (Lines{"mem16 0000:010C FA6E", "mem16 0000:010E F000"}));
    const auto& mem = pc::machine().memory;
    EXPECT_EQ((std::array<uint8_t, 4>{mem[0x10C], mem[0x10D], mem[0x10E], mem[0x10F]}),
              (std::array<uint8_t, 4>{0x6E, 0xFA, 0x00, 0xF0}));
}

}  // namespace
