// Text pictures and the console behind them: the VGA's character
// generator, the character shapes, the start-up prompt, and what DOS output
// does to the text page with and without an ANSI driver.
#include <gtest/gtest.h>

#include <string>

#include "pc/dos/console.h"
#include "pc/dos/console_text_page.h"
#include "pc/fonts/fonts.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/picture.h"
#include "pc/ports.h"
#include "pc/bios/rom_font.h"
#include "pc/platform/stand_in_doors.h"
#include "pc/bios/video_bios.h"
#include "pc/bios/video_bios_data.h"
#include "pc/vga/vga_text_render.h"

namespace {

using pc::ConsoleKind;

// Powers on a simulated PC in a chosen BIOS video mode, fills its text page by direct stores, by
// the start-up prompt or by console output, and checks what comes out. Results are judged at three
// levels: dots in the rendered picture, character bytes in video memory, and cursor position. The
// helpers that store, read and render work on whatever pc::machine() returns, so power_on has to
// run before them, and running it again starts the next case on a newly installed machine. A last
// test checks the font tables that the dot comparisons rely on.
pc::Machine& power_on(uint8_t mode, ConsoleKind console = ConsoleKind::plain, std::string command = "",
                      pc::ConsoleSink* standard_output = nullptr) {
    pc::Config config;
    config.clock = pc::ClockKind::virtual_time;
    config.start_mode = mode;
    config.console = console;
    config.command_line = std::move(command);
    pc::install_machine(config, nullptr, nullptr, pc::Platform{nullptr, nullptr, standard_output});
    return pc::machine();
}

// A cell is two bytes, the character at the even address and its attribute just above it. Row 2,
// column 5 of an 80-column page is cell 165, so the bytes go to offsets 330 and 331. The column
// count must be that of the mode, or the cell lands elsewhere on the screen.
void put_cell(uint16_t segment, int columns, int row, int col, uint8_t code, uint8_t attribute) {
    const auto at = uint16_t(2 * (row * columns + col));
    pc::store8(pc::machine(), pc::linear(segment, at), code);
    pc::store8(pc::machine(), pc::linear(segment, uint16_t(at + 1)), attribute);
}

// Steps two bytes per cell, so attributes are skipped and a wrong colour does not show up in the
// string.
std::string row_text(uint16_t segment, int columns, int row, int length) {
    std::string s;
    for (int c = 0; c < length; ++c) s += char(pc::read8(segment, uint16_t(2 * (row * columns + c))));
    return s;
}

// The picture is a snapshot: port or memory writes made afterwards need another call to be seen.
pc::Picture picture_now() {
    pc::Picture p;
    pc::render_picture(pc::machine(), p);
    return p;
}

// Pixels are DAC indices stored row by row, so tests compare with values such as 3Eh and not with
// RGB colours.
uint8_t at(const pc::Picture& p, int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)]; }

// The cell's 9x16 dots as the character generator should draw them.
void expect_cell(const pc::Picture& p, int row, int col, uint8_t code, uint8_t fg, uint8_t bg, bool ninth_repeats) {
    for (int line = 0; line < 16; ++line) {
        const uint8_t bits = pc::font_8x16[code][line];
        for (int dot = 0; dot < 9; ++dot) {
            // Bit 7 is the leftmost dot. Dot 8 has no bit in the font: it is background, or a copy
            // of bit 0 when the character is line graphics.
            const bool on = dot < 8 ? (bits >> (7 - dot)) & 1 : ninth_repeats && (bits & 1);
            // ASSERT_EQ leaves this helper at the first wrong dot, so a bad cell gives one message
            // instead of up to 144; the calling test goes on with its next cell.
            ASSERT_EQ(at(p, col * 9 + dot, row * 16 + line), on ? fg : bg)
                << "char " << int(code) << " line " << line << " dot " << dot;
        }
    }
}

TEST(VgaTextPicture, CharactersAttributesAndTheNinthColumn) {
    pc::Machine& m = power_on(0x03);
    pc::bios_load_text_font(m, 16);
    put_cell(0xB800, 80, 2, 5, 'A', 0x1E);   // yellow on blue
    put_cell(0xB800, 80, 2, 6, 0xC4, 0x1E);  // line graphics: the ninth dot repeats
    // B1h lies outside the line graphics range C0h-DFh, so its ninth dot stays background.
    // Attribute 4Fh is colour 15 on colour 4.
    put_cell(0xB800, 80, 2, 7, 0xB1, 0x4F);
    pc::Picture p = picture_now();
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 400);
    // Mode 03h palette: colour 1 -> DAC 01h, 14 -> 3Eh, 4 -> 04h, 15 -> 3Fh.
    expect_cell(p, 2, 5, 'A', 0x3E, 0x01, false);
    expect_cell(p, 2, 6, 0xC4, 0x3E, 0x01, true);
    expect_cell(p, 2, 7, 0xB1, 0x3F, 0x04, false);
    // The palette has 8 bits per component where the DAC has 6, so 3Fh becomes FFh and 15h becomes
    // 55h.
    EXPECT_EQ(p.palette[0x3E], (pc::Rgb{0xFF, 0xFF, 0x55}));
}

TEST(VgaTextPicture, BlinkBitIsBlinkOrBackgroundIntensity) {
    struct Case {
        bool blink;
        uint8_t background;
    };
    // Attribute 9Fh has bit 7 set over background 1. With blink enabled that bit is no part of the
    // colour and the background is 1, DAC 01h; without blink it makes the background 9, DAC 39h.
    for (const Case c : {Case{true, 0x01}, Case{false, 0x39}}) {
        pc::Machine& m = power_on(0x03);
        pc::bios_load_text_font(m, 16);
        pc::port_read8(m, 0x3DA);         // attribute flip-flop to "index"
        pc::port_write8(m, 0x3C0, 0x30);  // mode control, display keeps the palette
        // Bit 3 of mode control enables blink; bit 2, line graphics, stays set in both values so
        // that only blinking differs.
        pc::port_write8(m, 0x3C0, c.blink ? 0x0C : 0x04);
        put_cell(0xB800, 80, 0, 0, 0xDB, 0x9F);  // full block, blinking / bright background
        put_cell(0xB800, 80, 0, 1, ' ', 0x9F);
        pc::Picture p = picture_now();
        EXPECT_EQ(at(p, 3, 5), 0x3F) << "frozen blink shows the character";
        // Dot 3 of the second cell, which holds a space, so the pixel can only be the background
        // colour.
        EXPECT_EQ(at(p, 9 + 3, 5), c.background) << "blink " << c.blink;
    }
}

TEST(VgaTextPicture, GeometryFollowsTheRegisters) {
    struct Case {
        uint8_t mode;
        int width;
        int height;
        int columns;
    };
    // Both modes use 9-dot characters: 40 * 9 = 360 and 80 * 9 = 720, with 25 rows of 16 lines
    // giving 400.
    for (const Case c : {Case{0x01, 360, 400, 40}, Case{0x03, 720, 400, 80}}) {
        pc::Machine& m = power_on(c.mode);
        pc::bios_load_text_font(m, 16);
        put_cell(0xB800, c.columns, 24, c.columns - 1, 0xDB, 0x07);
        pc::Picture p = picture_now();
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(at(p, c.width - 5, c.height - 3), 0x07) << "last cell, mode " << int(c.mode);
    }
    // 8-dot characters and 8-line cells: 640 dots, 50 rows of the 8-line font.
    pc::Machine& m = power_on(0x03);
    pc::bios_load_text_font(m, 8);
    pc::port_write8(m, 0x3C4, 0x01);
    // Bit 0 of sequencer register 01h selects 8-dot characters; the OR keeps the mode's other
    // clocking bits.
    pc::port_write8(m, 0x3C5, uint8_t(m.vga.seq[1] | 0x01));
    pc::port_write8(m, 0x3D4, 0x09);
    // The register holds the last line number of a cell, so 7 means 8 lines and 400 / 8 = 50 rows.
    pc::port_write8(m, 0x3D5, 0x07);
    // Row 30 is past the 25 rows of 16-line cells, so the character can be found only if the new
    // cell height took effect.
    put_cell(0xB800, 80, 30, 2, 'H', 0x07);
    pc::Picture p = picture_now();
    EXPECT_EQ(p.width, 640);
    for (int line = 0; line < 8; ++line) {
        for (int dot = 0; dot < 8; ++dot) {
            const bool on = (pc::font_8x8['H'][line] >> (7 - dot)) & 1;
            ASSERT_EQ(at(p, 2 * 8 + dot, 30 * 8 + line), on ? 0x07 : 0x00) << line << "," << dot;
        }
    }
}

TEST(VgaTextPicture, CursorFromTheCrtcAndHiddenByCursorStartBit5) {
    pc::Machine& m = power_on(0x03);
    pc::bios_load_text_font(m, 16);
    // The CRTC takes the cursor as a cell number, not a byte offset: row 1, column 5 is 85, split
    // into high byte 0 and low byte 55h.
    const uint16_t cell = 1 * 80 + 5;
    pc::port_write8(m, 0x3D4, 0x0E);
    pc::port_write8(m, 0x3D5, uint8_t(cell >> 8));
    pc::port_write8(m, 0x3D4, 0x0F);
    pc::port_write8(m, 0x3D5, uint8_t(cell));
    pc::Picture p = picture_now();
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(at(p, 5 * 9 + 8, 16 + line), line == 13 || line == 14 ? 0x07 : 0x00) << line;
    }
    pc::port_write8(m, 0x3D4, 0x0A);
    // 2Dh is bit 5 plus the same start line, 13, so the cursor can vanish only because of the
    // disable bit.
    pc::port_write8(m, 0x3D5, 0x2D);
    p = picture_now();
    EXPECT_EQ(at(p, 5 * 9, 16 + 13), 0x00);
}

TEST(ConsolePowerOn, TextModesShowThePromptAndTheCommandLine) {
    struct Case {
        uint8_t mode;
        uint16_t segment;
        int columns;
        uint16_t crtc;
    };
    // The monochrome mode has its page at B000h and its CRTC at 3B4h, which is why the segment and
    // the register file vary with the mode.
    for (const Case c : {Case{0x03, 0xB800, 80, 0x3D4}, Case{0x01, 0xB800, 40, 0x3D4}, Case{0x07, 0xB000, 80, 0x3B4}}) {
        pc::Machine& m = power_on(c.mode, ConsoleKind::redirected, "FLICPLAY X.FLC 1");
        EXPECT_EQ(row_text(c.segment, c.columns, 0, 20), "C:\\>FLICPLAY X.FLC 1");
        // The BIOS word holds the row in its high byte and the column in its low byte. The four
        // prompt characters and 16 command characters leave row 0, column 20, so the word is plain
        // 20.
        EXPECT_EQ(pc::bda::get16(m, pc::bda::cursor_positions), 20);
        const uint8_t cursor_low = c.crtc == 0x3B4 ? m.mono.crtc[0x0F] : m.vga.crtc[0x0F];
        EXPECT_EQ(cursor_low, 20) << "mode " << int(c.mode);
    }
    pc::Machine& m = power_on(0x13, ConsoleKind::redirected, "FLICPLAY X.FLC 1");
    EXPECT_EQ(pc::bda::get16(m, pc::bda::cursor_positions), 0) << "no prompt in a graphics mode";
}

TEST(ConsolePowerOn, ThePromptIsVisibleInThePicture) {
    power_on(0x03, ConsoleKind::redirected, "X");
    pc::Picture p = picture_now();
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        // The bottom left pixel serves as the background sample, which avoids naming a colour
        // here.
        for (int x = 0; x < 9; ++x) lit += at(p, x, y) != at(p, 0, 399);
    }
    EXPECT_GT(lit, 10) << "the C of the prompt";
}

struct OutputCase {
    ConsoleKind console;
    std::string bytes;
    // Must be exactly eight characters, padded with spaces, because it is compared with eight
    // cells.
    std::string row0;  // the first cells of row 0 afterwards
    int cursor_row, cursor_column;
};

TEST(ConsoleOutput, WhatEachConsoleMakesOfTheBytes) {
    // A plain console shows ESC as a character, so four bytes fill four cells. With ANSI,
    // positions count from 1: ESC[1;5H puts z at column 4. ESC[3D moves from column 4 to 1 and
    // ESC[K clears from there, leaving A. A tab goes from column 2 to 8, so the x after it lies
    // beyond the compared cells and only the cursor, at 9, shows it.
    const OutputCase cases[] = {
        {ConsoleKind::plain, "\x1b[2J", "\x1b[2J    ", 0, 4},
        {ConsoleKind::ansi, "AB\x1b[2J", "        ", 0, 0},
        {ConsoleKind::ansi, "AB\x1b[1;5Hz\x1b[0m", "AB  z   ", 0, 5},
        {ConsoleKind::ansi, "ABCD\x1b[3D\x1b[K", "A       ", 0, 1},
        {ConsoleKind::redirected, "AB\x1b[2J", "C:\\>T   ", 0, 5},
        {ConsoleKind::plain, "ab\bc\rd", "dc      ", 0, 1},
        {ConsoleKind::plain, "ab\tx\x07", "ab      ", 0, 9},
        {ConsoleKind::plain, "a\r\nb", "a       ", 1, 1},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "console " << int(c.console) << " bytes "
                                        << testing::PrintToString(c.bytes));
        pc::CapturedConsole out;
        pc::Machine& m = power_on(0x03, c.console, "T", &out);
        // The expected cells and cursor positions count from an empty page. The redirected case
        // keeps its prompt, to show that output leaves the page alone.
        if (c.console != ConsoleKind::redirected) pc::clear_text_page(m);
        pc::console_write(m, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(out.bytes(), c.bytes) << "the host's console receives every byte";
        EXPECT_EQ(row_text(0xB800, 80, 0, 8), c.row0);
        const pc::CursorPosition cursor = pc::console_cursor(m);
        EXPECT_EQ(cursor.row, c.cursor_row);
        EXPECT_EQ(cursor.column, c.cursor_column);
    }
}

TEST(ConsoleOutput, LineFeedOnTheLastRowScrollsThePage) {
    pc::Machine& m = power_on(0x03, ConsoleKind::plain);
    pc::clear_text_page(m);
    std::string text;
    // The std::string is needed: a char added to a bare literal would be pointer arithmetic.
    for (int i = 0; i < 26; ++i) text += char('A' + i) + std::string("\r\n");
    pc::console_write(m, text.data(), text.size());
    // Y is written on row 24, so the line feeds after Y and Z each scroll once. A and B are lost,
    // C moves to row 0, Z ends on row 23 and row 24 is blank.
    EXPECT_EQ(row_text(0xB800, 80, 0, 1), "C");
    EXPECT_EQ(row_text(0xB800, 80, 23, 1), "Z");
    EXPECT_EQ(row_text(0xB800, 80, 24, 1), " ");
    EXPECT_EQ(pc::console_cursor(m).row, 24);
}

TEST(CharacterShapes, BlocksTileTheCellAndTheRomTableIsInPlace) {
    for (int line = 0; line < 16; ++line) {
        EXPECT_EQ(pc::font_8x16[0xDB][line], 0xFF);
        EXPECT_EQ(pc::font_8x16[0xDC][line], line < 8 ? 0x00 : 0xFF);
        EXPECT_EQ(pc::font_8x16[0xDF][line], line < 8 ? 0xFF : 0x00);
        EXPECT_EQ(pc::font_8x16[0xDD][line], 0xF0);
        EXPECT_EQ(pc::font_8x16[0xDE][line], 0x0F);
        EXPECT_EQ(pc::font_8x16[0x20][line], 0x00);
    }
    for (int line = 0; line < 14; ++line) EXPECT_EQ(pc::font_8x14[0xDC][line], line < 7 ? 0x00 : 0xFF);
    int ink = 0;
    for (int code : {0x41, 0x01, 0x1B, 0x9E, 0xEC, 0xF0}) {
        // Counts lines that have ink, not dots: six characters of eight lines allow at most 48.
        for (int line = 0; line < 8; ++line) ink += pc::font_8x8[code][line] != 0;
    }
    EXPECT_GT(ink, 20);
    pc::Machine& m = power_on(0x03);
    for (int line = 0; line < 8; ++line) {
        // Reads the table through emulated memory, as a program would. With eight bytes per
        // character, A starts 65 * 8 = 520 bytes in.
        EXPECT_EQ(pc::read8(pc::rom_font_segment, uint16_t(pc::rom_font_offset + 'A' * 8 + line)),
                  pc::font_8x8['A'][line]);
    }
    (void)m;
}

}  // namespace
