// The clear after a restored text mode, on the three consoles DOS standard
// output can stand for, and the screen the run leaves.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "pc/dos/console.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/picture.h"
#include "pc/bios/video_bios_data.h"
#include "support/run_fixture.h"

namespace {

using pc::ConsoleKind;

// Plays a small animation once, with the PC started in the given mode and standard output on the
// given console. The machine stays installed afterwards, so the tests read its memory and picture
// through pc::machine().
fixture::RunResult run_from(uint8_t start_mode, ConsoleKind console) {
    fixture::RunSetup setup;
    setup.flic = fixture::empty_frames_flic(flicw::flc_magic, 1, 0);
    setup.config.start_mode = start_mode;
    setup.config.console = console;
    setup.config.command_line = "FLICPLAY ANIM.FLC 1";
    return fixture::run(setup);
}

// The column tells the consoles apart. A plain console prints ESC[2J as four characters and leaves
// the cursor in column 4; ANSI obeys it, and redirected output never reaches the screen, so both
// stay at 0.
struct ConsoleCase {
    uint8_t mode;
    ConsoleKind console;
    int column_after;        // row is 0 in every case
    const char* erase_line;  // the folded trace line of erase_page, or ""
};

// Only the plain console needs the direct erase. It fills the whole page and not just the visible
// cells: 1024 words for 40x25 = 1000 cells, 2048 for 80x25 = 2000. Mode 07h has its text at B000h,
// the colour modes at B800h.
const ConsoleCase console_cases[] = {
    {0x00, ConsoleKind::ansi, 0, ""},
    {0x00, ConsoleKind::plain, 4, "mem16 B800:0000 0720 x1024"},
    {0x00, ConsoleKind::redirected, 0, ""},
    {0x03, ConsoleKind::ansi, 0, ""},
    {0x03, ConsoleKind::plain, 4, "mem16 B800:0000 0720 x2048"},
    {0x03, ConsoleKind::redirected, 0, ""},
    {0x07, ConsoleKind::ansi, 0, ""},
    {0x07, ConsoleKind::plain, 4, "mem16 B000:0000 0720 x2048"},
    {0x07, ConsoleKind::redirected, 0, ""},
};

class ScreenReset : public testing::TestWithParam<ConsoleCase> {};

TEST_P(ScreenReset, ClearsTheTextPageThroughTheConsoleOrDirectly) {
    const ConsoleCase& c = GetParam();
    const fixture::RunResult f = run_from(c.mode, c.console);
    ASSERT_EQ(f.status, 0);
    pc::Machine& m = pc::machine();

    // The program sends the same bytes on every console; it learns only afterwards, from the
    // cursor, whether they were obeyed.
    EXPECT_EQ(f.stdout_bytes, "\x1b[2J");
    EXPECT_TRUE(f.has("int21 09 display"));
    // The word for page 0: row in the high byte, column in the low byte.
    const uint16_t cursor = pc::bda::get16(m, pc::bda::cursor_positions);
    EXPECT_EQ(cursor >> 8, 0);
    EXPECT_EQ(cursor & 0xFF, c.column_after);
    const std::vector<std::string> cursor_reads = f.lines_starting("int10 03");
    ASSERT_EQ(cursor_reads.size(), 1u);
    // DL is the column the BIOS returns. The choice covers 0 and 4 only, the two columns the cases
    // use.
    EXPECT_NE(cursor_reads[0].find(c.column_after ? "dl=04" : "dl=00"), std::string::npos) << cursor_reads[0];

    // A flag rather than a count: 1 if the trace shows a run of blank words anywhere.
    const size_t erases = f.trace.find(" 0720 x") == std::string::npos ? 0 : 1;
    if (*c.erase_line) {
        EXPECT_TRUE(f.has(c.erase_line)) << f.trace.substr(f.trace.rfind("int10 03"));
    } else {
        EXPECT_EQ(erases, 0u);
    }
    // Whoever cleared it, the page is blank at the end.
    const uint16_t segment = c.mode == 0x07 ? 0xB000 : 0xB800;
    // Only the visible cells are checked. 0720h is a space (20h) in attribute 07h, light grey on
    // black.
    const int cells = c.mode == 0x00 ? 40 * 25 : 80 * 25;
    for (int i = 0; i < cells; ++i) {
        ASSERT_EQ(pc::read16(segment, uint16_t(2 * i)), 0x0720) << "cell " << i;
    }
}

// The array is indexed by the enumerator's value, so its order has to follow ConsoleKind. The mode
// is printed in decimal, as in mode3_plain.
std::string case_name(const testing::TestParamInfo<ConsoleCase>& info) {
    static const char* const kinds[] = {"ansi", "plain", "redirected"};
    return "mode" + std::to_string(info.param.mode) + "_" + kinds[int(info.param.console)];
}

INSTANTIATE_TEST_SUITE_P(ModesAndConsoles, ScreenReset, testing::ValuesIn(console_cases), case_name);

TEST(ScreenResetPicture, PlainConsoleLeavesABlankPageWithTheCursorAtColumnFour) {
    const fixture::RunResult f = run_from(0x03, ConsoleKind::plain);
    ASSERT_EQ(f.status, 0);
    pc::Picture picture;
    pc::render_picture(pc::machine(), picture);
    ASSERT_EQ(picture.width, 80 * 9);
    ASSERT_EQ(picture.height, 25 * 16);
    // The top left pixel lies in a blank cell, well away from the cursor in column 4, so it gives
    // the background index.
    const uint8_t background = picture.pixels[0];
    EXPECT_EQ(picture.palette[background], (pc::Rgb{0, 0, 0}));
    // Collects every pixel that differs from the background. Comparing whole sets proves both that
    // the cursor is there and that nothing else is lit.
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.pixels[size_t(y) * size_t(picture.width) + size_t(x)] != background) lit.insert({x, y});
        }
    }
    // Mode 03h's cursor: scan lines 13 and 14 of the cell, all nine dots.
    std::set<std::pair<int, int>> cursor;
    for (int y = 13; y <= 14; ++y) {
        // Column 4 in cells nine dots wide: x from 36 to 44.
        for (int x = 4 * 9; x < 5 * 9; ++x) cursor.insert({x, y});
    }
    EXPECT_EQ(lit, cursor);
    const uint8_t ink = picture.pixels[13 * size_t(picture.width) + 4 * 9];
    EXPECT_EQ(picture.palette[ink], (pc::Rgb{0xAA, 0xAA, 0xAA}));
}

// The plain console is the one that would get a direct erase after a text mode, so it is the one
// to try here. Mode 54h matters most: its restore ends in BIOS mode 00h, a text mode, and still
// nothing is printed and no cursor is read.
TEST(ScreenResetGraphics, NoTextModeNoOutputAndNoErase) {
    for (uint8_t mode : {uint8_t(0x12), uint8_t(0x0A), uint8_t(0x54)}) {
        const fixture::RunResult f = run_from(mode, ConsoleKind::plain);
        ASSERT_EQ(f.status, 0);
        EXPECT_EQ(f.stdout_bytes, "") << int(mode);
        EXPECT_FALSE(f.has("int21 09")) << int(mode);
        EXPECT_FALSE(f.has("int10 03")) << int(mode);
    }
}

}  // namespace
