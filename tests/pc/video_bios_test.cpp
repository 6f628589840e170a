// The video BIOS: mode sets load the standard register values, the BIOS
// data area and the default palettes; the INT 10h calls answer from them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/picture.h"
#include "pc/ports.h"
#include "pc/services.h"
#include "pc/trace.h"
#include "pc/bios/video_bios.h"
#include "support/shown_adapter.h"

namespace {

// The clock runs on virtual time, so host time does not enter into a result. The tests vary just
// the starting video mode, which defaults to text mode 03h.
pc::Config virtual_clock(uint8_t start_mode = 0x03) {
    pc::Config c;
    c.clock = pc::ClockKind::virtual_time;
    c.clock_start_given = true;
    c.start_mode = start_mode;
    return c;
}

// Looks the machine up again on each call, so it follows the latest install_machine. The reference
// is const; tests that plant values go through pc::machine().vga instead.
const pc::Vga& vga() { return pc::machine().vga; }
// Offsets count from segment 0040h, so 49h is linear address 449h, inside the 400h-4FFh range that
// BiosModeSetMissing compares directly.
uint8_t bda8(uint16_t offset) { return pc::read8(0x0040, offset); }
uint16_t bda16(uint16_t offset) { return pc::read16(0x0040, offset); }

// Copies the leading n registers into a vector so they can be compared with a table row. n must
// not exceed N, because the iterator arithmetic is unchecked.
template <size_t N>
std::vector<uint8_t> first(const std::array<uint8_t, N>& a, size_t n) {
    return std::vector<uint8_t>(a.begin(), a.begin() + n);
}

// ---- mode sets against the standard tables ----

struct ModeCase {
    uint8_t mode;
    uint8_t misc;
    // Values in register index order. Their lengths must be 5, 25, 9 and 21 to match the counts
    // passed to first(), since vectors of different length compare unequal.
    std::vector<uint8_t> seq, crtc, gc, ac;
    uint16_t columns, page_size;
    // The BIOS data area stores the last row number: mode 12h has 480 lines / 16 = 30 rows, stored
    // as 29.
    uint8_t rows_minus_1;
    uint16_t char_height;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// ModeCase. The int cast keeps the mode from printing as a character.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << std::hex << int(c.mode); }

class BiosModeSet : public ::testing::TestWithParam<ModeCase> {};

TEST_P(BiosModeSet, LoadsTheStandardRegistersAndTheBiosDataArea) {
    const ModeCase& c = GetParam();
    pc::install_machine(virtual_clock(0x03));
    pc::video_set_mode(c.mode);
    EXPECT_EQ(vga().misc_output, c.misc);
    EXPECT_EQ(first(vga().seq, 5), c.seq);
    EXPECT_EQ(first(vga().crtc, 25), c.crtc);
    EXPECT_EQ(first(vga().gc, 9), c.gc);
    EXPECT_EQ(first(vga().ac, 21), c.ac);
    // Bit 5 of the attribute address register. While it is clear the CPU can load palette entries
    // and the picture is blanked, so a mode set has to end with it set.
    EXPECT_EQ(vga().ac_index, 0x20) << "the display owns the palette again";
    EXPECT_EQ(vga().dac_mask, 0xFF);
    EXPECT_EQ(shown_adapter(pc::machine()), "vga");

    EXPECT_EQ(bda8(0x49), c.mode);
    EXPECT_EQ(bda16(0x4A), c.columns);
    EXPECT_EQ(bda16(0x4C), c.page_size);
    EXPECT_EQ(bda16(0x4E), 0);
    // Eight cursor words, one per page, at 50h to 5Eh. A mode set homes them all, not just the one
    // for page 0.
    for (uint16_t page = 0; page < 8; ++page) EXPECT_EQ(bda16(uint16_t(0x50 + 2 * page)), 0);
    EXPECT_EQ(bda8(0x62), 0);
    // The colour CRTC port. It agrees with bit 0 of the miscellaneous output value, which is set
    // in the three table rows (67h, E3h, 63h).
    EXPECT_EQ(bda16(0x63), 0x3D4);
    EXPECT_EQ(bda8(0x84), c.rows_minus_1);
    EXPECT_EQ(bda16(0x85), c.char_height);
    // Bit 7 here records a mode set that kept display memory; this test sets the mode without that
    // request, so it must be clear.
    EXPECT_EQ(bda8(0x87) & 0x80, 0);

    pc::VideoModeInfo info = pc::video_get_mode();
    EXPECT_EQ(info.mode, c.mode);
    EXPECT_EQ(info.columns, c.columns);
    EXPECT_EQ(info.page, 0);
}

// Palette registers 0-15 for the 16-colour modes, holding DAC entry numbers. Colour 6 goes to 14h,
// which the default DAC makes brown {42, 21, 0}, and colours 8-15 go to 38h-3Fh.
const std::vector<uint8_t> ac_16 = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// Takes the first vector by value, so appending leaves the shared ac_16 untouched. Sixteen palette
// values plus five control values give the 21 that the test compares.
std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Mode 13h cannot use ac_16: its palette registers are the identity 0-15. Its graphics register 5
// is 40h for 256-colour shifting, and sequencer register 4 is 0Eh, which adds chain-4 addressing.
INSTANTIATE_TEST_SUITE_P(
    Standard, BiosModeSet,
    ::testing::Values(ModeCase{0x03,
                               0x67,
                               {0x03, 0x00, 0x03, 0x00, 0x02},
                               {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
                                0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
                               {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
                               cat(ac_16, {0x0C, 0x00, 0x0F, 0x08, 0x00}),
                               80,
                               0x1000,
                               24,
                               16},
                      ModeCase{0x12,
                               0xE3,
                               {0x03, 0x01, 0x0F, 0x00, 0x06},
                               {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
                               {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
                               cat(ac_16, {0x01, 0x00, 0x0F, 0x00, 0x00}),
                               80,
                               0xA000,
                               29,
                               16},
                      ModeCase{0x13,
                               0x63,
                               {0x03, 0x01, 0x0F, 0x00, 0x0E},
                               {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
                               {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
                               {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                                0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00},
                               40,
                               0xFA00,
                               24,
                               8}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, and must differ within the
        // suite. "mode_03h" needs nine bytes with its terminator, so 16 is ample.
        char name[16];
        std::snprintf(name, sizeof name, "mode_%02Xh", info.param.mode);
        return std::string(name);
    });

// ---- clearing, and AL bit 7 ----

TEST(BiosModeSetClearing, Bit7KeepsDisplayMemoryAndIsReportedByFunction0Fh) {
    struct Case {
        uint8_t mode;
        uint8_t cleared;  // what a clearing mode set leaves in plane 0 at address 100h
    };
    // Text mode clears to a blank cell, character 20h in plane 0 and attribute 07h in plane 1,
    // while the graphics modes clear to zero. The planted 5Ah and A5h differ from these, so
    // keeping and clearing cannot be confused.
    for (Case c : {Case{0x03, 0x20}, Case{0x12, 0x00}, Case{0x13, 0x00}}) {
        for (bool keep : {false, true}) {
            SCOPED_TRACE(std::to_string(c.mode) + (keep ? " kept" : " cleared"));
            pc::install_machine(virtual_clock(0x03));
            pc::machine().vga.planes.at(0, 0x100) = 0x5A;
            pc::machine().vga.planes.at(1, 0x100) = 0xA5;
            // Mode 13h with the keep flag is passed as 93h. Afterwards the data area byte at 49h
            // reads 13h, while function 0Fh puts the flag back and reports 93h.
            pc::video_set_mode(uint8_t(c.mode | (keep ? 0x80 : 0)));
            EXPECT_EQ(vga().planes.at(0, 0x100), keep ? 0x5A : c.cleared);
            if (c.mode == 0x03) {
                EXPECT_EQ(vga().planes.at(1, 0x100), keep ? 0xA5 : 0x07);
            }
            EXPECT_EQ(bda8(0x49), c.mode) << "bit 7 is not part of the mode number";
            EXPECT_EQ(pc::video_get_mode().mode, c.mode | (keep ? 0x80 : 0));
        }
    }
}

TEST(BiosModeSetClearing, TextModeShowsBlankCellsThroughTheCpuWindow) {
    pc::install_machine(virtual_clock(0x13));
    pc::video_set_mode(0x03);
    // The first cell, the last cell of page 0 (80 * 25 * 2 - 2 = 0F9Eh) and the last word of the
    // 32 KB window. Each word has the character in its low byte and the attribute in its high
    // byte.
    for (uint16_t offset : {0x0000, 0x0F9E, 0x7FFE}) {
        EXPECT_EQ(pc::read16(0xB800, offset), 0x0720) << offset;
    }
}

// ---- modes the BIOS lacks ----

TEST(BiosModeSetMissing, ChangesNothing) {
    for (uint8_t mode : {0x08, 0x0A, 0x0C, 0x14, 0x54}) {
        pc::install_machine(virtual_clock(0x13));
        // A nonzero byte in display memory, so that an unwanted clear shows up in the comparison.
        pc::machine().vga.planes.at(2, 7) = 0x77;
        // This has to be a copy: binding a reference would compare the adapter with itself after
        // the call.
        const pc::Vga before = vga();
        const auto bda_before = std::vector<uint8_t>(&pc::machine().memory[0x400], &pc::machine().memory[0x500]);
        pc::video_set_mode(mode);
        EXPECT_TRUE(before.planes == vga().planes && before.seq == vga().seq && before.crtc == vga().crtc &&
                    before.gc == vga().gc && before.ac == vga().ac && before.dac == vga().dac &&
                    before.misc_output == vga().misc_output && before.ac_index == vga().ac_index)
            << int(mode);
        EXPECT_EQ(std::vector<uint8_t>(&pc::machine().memory[0x400], &pc::machine().memory[0x500]), bda_before)
            << int(mode);
    }
}

TEST(BiosPowerOn, AModeTheBiosLacksIsReportedOverTextMode03h) {
    struct Case {
        uint8_t start;
        uint8_t reported;
    };
    // 83h is mode 03h with the keep flag, so it is reported whole. 54h and 0Ah are among the modes
    // the BIOS lacks.
    for (Case c : {Case{0x54, 0x54}, Case{0x0A, 0x0A}, Case{0x83, 0x83}, Case{0x13, 0x13}}) {
        pc::install_machine(virtual_clock(c.start));
        EXPECT_EQ(pc::video_get_mode().mode, c.reported) << int(c.start);
        // Sequencer register 4 tells the two outcomes apart: 0Eh in mode 13h, 02h in text mode.
        // Masking off bit 7 lets a start mode with the keep flag pick the right one.
        uint8_t set = (c.start & 0x7F) == 0x13 ? 0x0E : 0x02;
        EXPECT_EQ(vga().seq[4], set) << "the VGA is in a real mode";
    }
}

// ---- default palettes ----

TEST(BiosDefaultDac, EachModeLoadsItsColours) {
    using Rgb = std::array<uint8_t, 3>;
    struct Case {
        uint8_t mode;
        int entry;
        Rgb rgb;
    };
    // In mode 13h each hue ring has 24 entries, and three rings of falling saturation form a group
    // of 72. Groups start at 20h, 68h and B0h, each darker than the last, which puts the closing
    // black entries at B0h + 48h = F8h. In the EGA set, bits 0-2 of the entry number add 42 to
    // blue, green and red, and bits 3-5 add 21: 14h sets red's 42 and green's 21, giving {42, 21,
    // 0}.
    for (Case c : {
             // Mode 13h: CGA colours, grey ramp, the hue rings, black at the end.
             Case{0x13, 0x06, {42, 21, 0}},
             Case{0x13, 0x09, {21, 21, 63}},
             Case{0x13, 0x17, {24, 24, 24}},
             Case{0x13, 0x1F, {63, 63, 63}},
             Case{0x13, 0x20, {0, 0, 63}},
             Case{0x13, 0x22, {31, 0, 63}},
             Case{0x13, 0x24, {63, 0, 63}},
             Case{0x13, 0x28, {63, 0, 0}},
             Case{0x13, 0x2C, {63, 63, 0}},
             Case{0x13, 0x30, {0, 63, 0}},
             Case{0x13, 0x34, {0, 63, 63}},
             Case{0x13, 0x37, {0, 16, 63}},
             Case{0x13, 0x38, {31, 31, 63}},
             Case{0x13, 0x68, {0, 0, 28}},
             Case{0x13, 0xB0, {0, 0, 16}},
             Case{0x13, 0xF7, {11, 12, 16}},
             Case{0x13, 0xF8, {0, 0, 0}},
             Case{0x13, 0xFF, {0, 0, 0}},
             // 16-colour and text modes: the EGA set.
             Case{0x12, 0x14, {42, 21, 0}},
             Case{0x12, 0x38, {21, 21, 21}},
             Case{0x03, 0x3F, {63, 63, 63}},
             Case{0x03, 0x07, {42, 42, 42}},
         }) {
        pc::install_machine(virtual_clock(c.mode));
        EXPECT_EQ(vga().dac[c.entry], c.rgb) << "mode " << int(c.mode) << " entry " << c.entry;
    }
}

TEST(BiosDefaultDac, TwoHundredLineModesShowTheCgaColours) {
    // Colour 6 is brown and colour 14 yellow in mode 0Dh, as on a CGA.
    pc::install_machine(virtual_clock(0x0D));
    // Word writes put the index in the low byte: register 5 gets 02h, write mode 2, where the low
    // four bits of a CPU byte are a colour. The next write therefore paints eight pixels in colour
    // 6.
    pc::out16(0x3CE, 0x0205);
    pc::write8(0xA000, 0, 0x06);
    // Bit mask 40h leaves only the second pixel writable, since bit 7 is the leftmost.
    pc::out16(0x3CE, 0x4008);
    // The read is for its side effect: it loads the latches, from which the masked-off pixels are
    // written back. Without it pixel 0 might not keep colour 6.
    pc::read8(0xA000, 0);
    pc::write8(0xA000, 0, 0x0E);
    pc::Picture p;
    pc::render_picture(pc::machine(), p);
    // The picture uses 8-bit channels, so DAC levels 42 and 21 of 63 appear as 170 and 85.
    EXPECT_EQ(p.palette[p.pixels[0]], (pc::Rgb{170, 85, 0}));
    EXPECT_EQ(p.palette[p.pixels[1]], (pc::Rgb{255, 255, 85}));
}

// ---- the other calls ----

TEST(BiosCalls, CursorPaletteRegistersAndBlink) {
    pc::install_machine(virtual_clock(0x03));
    pc::bios_set_cursor(pc::machine(), 0, 5, 7);
    pc::CursorInfo cursor = pc::video_get_cursor(0);
    EXPECT_EQ(cursor.row, 5);
    EXPECT_EQ(cursor.column, 7);
    EXPECT_EQ(cursor.start_line, 0x06);
    EXPECT_EQ(cursor.end_line, 0x07);
    // Row 5, column 7 is cell 407 = 0197h, split into 01h in register 0Eh and 97h in 0Fh.
    EXPECT_EQ(vga().crtc[0x0E] << 8 | vga().crtc[0x0F], 5 * 80 + 7) << "the CRTC cursor follows";

    // Sixteen palette values and then the border colour, which lands in register 11h. Register
    // 10h, the mode control, is not part of the table.
    uint8_t table[17];
    for (int i = 0; i < 17; ++i) table[i] = uint8_t(0x30 + i);
    // This write also clears bit 5 of the attribute index, so the later check for 20h shows that
    // the call turned the display back on.
    pc::out8(0x3C0, 0x05);  // leave the flip-flop at "data": the BIOS resets it
    pc::video_set_palette_registers(table);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(vga().ac[i], 0x30 + i) << i;
    EXPECT_EQ(vga().ac[0x11], 0x40);
    EXPECT_EQ(vga().ac_index, 0x20);

    // Blink is bit 3 of the mode control register: 0Ch becomes 04h and then 0Ch again, with the
    // other bits preserved.
    pc::video_toggle_blink(0);
    EXPECT_EQ(vga().ac[0x10], 0x04);
    pc::video_toggle_blink(1);
    EXPECT_EQ(vga().ac[0x10], 0x0C);
    EXPECT_EQ(vga().ac_index, 0x20);
}

TEST(BiosCalls, TraceLines) {
    std::ostringstream text;
    {
        pc::Trace trace(text);
        // The expected text starts at the get mode call, so the mode set done at power-on must not
        // produce a trace line. In that line ah=50 is the 80 columns in hex.
        pc::install_machine(virtual_clock(0x03), nullptr, &trace);
        pc::video_get_mode();
        pc::video_set_mode(0x13);
        pc::video_get_cursor(0);
        pc::video_toggle_blink(0);
        const uint8_t table[17] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
        pc::video_set_palette_registers(table);
        // The machine outlives this block but the trace does not, so the pointer has to be cleared
        // before the trace is destroyed.
        pc::machine().trace = nullptr;
    }
    EXPECT_EQ(text.str(),
              "int10 0F get mode -> al=03 ah=50 bh=00\n"
              "int10 00 set mode al=13\n"
              "int10 03 get cursor bh=00 -> dh=00 dl=00 ch=06 cl=07\n"
              "int10 1003 toggle blink bl=00\n"
              "int10 1002 set palette registers 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00\n");
}

}  // namespace
