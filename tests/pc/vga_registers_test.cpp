// The VGA register files as the program reaches them through the port bus:
// index read-back, CRTC write protection, the attribute flip-flop, the DAC,
// input status 1, and the graphics controller's CPU write and read paths.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/picture.h"
#include "pc/ports.h"
#include "pc/bios/video_bios.h"

namespace {

pc::Config virtual_clock() {
    pc::Config c;
    c.clock = pc::ClockKind::virtual_time;
    c.clock_start_given = true;
    return c;
}

pc::Vga& vga() { return pc::machine().vga; }

// A PC in a BIOS mode, the program's turn next.
void pc_in_mode(uint8_t mode, pc::ClockKind clock = pc::ClockKind::virtual_time) {
    pc::Config c = virtual_clock();
    c.clock = clock;
    c.start_mode = mode;
    pc::install_machine(c);
}

uint8_t crtc(uint8_t index) { return vga().crtc[index]; }

TEST(VgaIndexPorts, ReadBackTheIndexAndTheRegisterItSelects) {
    pc_in_mode(0x13);
    struct Case {
        uint16_t port;
        uint8_t index;
        uint8_t data;  // the register's value in mode 13h
    };
    for (Case c : {Case{0x3C4, 0x04, 0x0E}, Case{0x3D4, 0x09, 0x41}, Case{0x3CE, 0x05, 0x40}}) {
        pc::out8(c.port, c.index);
        EXPECT_EQ(pc::in8(c.port), c.index) << std::hex << c.port;
        EXPECT_EQ(pc::in16(c.port), uint16_t(c.index | c.data << 8)) << std::hex << c.port;
    }
    // The attribute index reads back with its palette address source bit.
    pc::in8(0x3DA);
    pc::out8(0x3C0, 0x30);
    EXPECT_EQ(pc::in8(0x3C0), 0x30);
    EXPECT_EQ(pc::in8(0x3C1), 0x41);
    EXPECT_EQ(pc::in8(0x3CC), 0x63);  // misc output
}

TEST(VgaCrtcProtect, Bit7OfIndex11hGuardsIndices0To7ExceptLineCompareBit8) {
    pc_in_mode(0x13);
    const auto before = vga().crtc;
    ASSERT_TRUE(before[0x11] & 0x80);
    for (uint8_t index = 0; index <= 7; ++index) pc::out16(0x3D4, uint16_t(index | 0x00 << 8));
    for (uint8_t index = 0; index <= 6; ++index) EXPECT_EQ(crtc(index), before[index]) << int(index);
    EXPECT_EQ(crtc(7), before[7] & ~0x10) << "only LC8 follows the write";
    pc::out16(0x3D4, 0x2012);  // 12h is not protected
    EXPECT_EQ(crtc(0x12), 0x20);

    pc::out8(0x3D4, 0x11);
    pc::out8(0x3D5, uint8_t(pc::in8(0x3D5) & 0x7F));
    pc::out16(0x3D4, 0x0D06);
    pc::out16(0x3D4, 0x3E07);
    EXPECT_EQ(crtc(6), 0x0D);
    EXPECT_EQ(crtc(7), 0x3E);
}

TEST(VgaAttributeController, FlipFlopAlternatesAndAStatusReadResetsIt) {
    pc_in_mode(0x13);
    pc::in8(0x3DA);
    pc::out8(0x3C0, 0x01);  // index 01h
    pc::out8(0x3C0, 0x2A);  // its data
    pc::out8(0x3C0, 0x02);  // index again
    pc::in8(0x3DA);         // a status read in the middle: back to "index"
    pc::out8(0x3C0, 0x03);  // so this is an index, not data for 02h
    pc::out8(0x3C0, 0x15);
    pc::out8(0x3C0, 0x20);
    EXPECT_EQ(vga().ac[0x01], 0x2A);
    EXPECT_EQ(vga().ac[0x02], 0x02) << "untouched";
    EXPECT_EQ(vga().ac[0x03], 0x15);
    EXPECT_EQ(vga().ac_index, 0x20);
}

TEST(VgaDac, IndexAdvancesAfterBlueAndKeepsSixBits) {
    pc_in_mode(0x13);
    pc::out8(0x3C8, 0xFF);
    EXPECT_EQ(pc::in8(0x3C7), 0x00) << "write mode";
    for (uint8_t v : {0x3F, 0x40, 0xFF, 0x01, 0x02, 0x03}) pc::out8(0x3C9, v);
    using Rgb = std::array<uint8_t, 3>;
    EXPECT_EQ(vga().dac[0xFF], (Rgb{0x3F, 0x00, 0x3F}));
    EXPECT_EQ(vga().dac[0x00], (Rgb{0x01, 0x02, 0x03})) << "the index wraps to 0";
    EXPECT_EQ(pc::in8(0x3C8), 0x01);

    pc::out8(0x3C7, 0xFF);
    EXPECT_EQ(pc::in8(0x3C7), 0x03) << "read mode";
    std::vector<uint8_t> read;
    for (int i = 0; i < 6; ++i) read.push_back(pc::in8(0x3C9));
    EXPECT_EQ(read, (std::vector<uint8_t>{0x3F, 0x00, 0x3F, 0x01, 0x02, 0x03}));

    pc::out8(0x3C6, 0x0F);
    EXPECT_EQ(pc::in8(0x3C6), 0x0F);
}

TEST(VgaInputStatus, UnderTheVirtualClockAFirstPollSeesRetraceAndFurtherPollsToggle) {
    pc_in_mode(0x13);
    std::vector<int> bits;
    for (int i = 0; i < 4; ++i) bits.push_back(pc::in8(0x3DA) & 0x08);
    EXPECT_EQ(bits, (std::vector<int>{8, 0, 8, 0}));
    pc::out8(0x3C8, 0);  // any other access: the next poll starts afresh
    EXPECT_EQ(pc::in8(0x3DA) & 0x09, 0x09);
    // Both kinds of wait loop end, and time stands still meanwhile.
    uint64_t before = pc::pc_time_pit(pc::machine());
    int polls = 0;
    while (pc::in8(0x3DA) & 0x08) ++polls;
    while (!(pc::in8(0x3DA) & 0x08)) ++polls;
    EXPECT_LE(polls, 2);
    EXPECT_EQ(pc::pc_time_pit(pc::machine()), before);
}

TEST(VgaTiming, RefreshAndRetraceFollowTheTimingRegisters) {
    struct Case {
        uint8_t mode;
        double hz;
        uint32_t lines;
    };
    for (Case c : {Case{0x03, 70.09, 449}, Case{0x13, 70.09, 449}, Case{0x12, 59.94, 525}}) {
        pc_in_mode(c.mode, pc::ClockKind::real);
        const pc::Machine& m = pc::machine();
        EXPECT_NEAR(pc::refresh_rate(m), c.hz, 0.01) << int(c.mode);
        // Walk a few frames edge to edge: retrace lasts 2 of the frame's lines
        // and comes once per frame.
        const double frame = double(pc::pit_hz) / pc::refresh_rate(m);
        uint64_t t = 1000;
        const pc::Vga& v = m.vga;
        if (pc::vga_in_vertical_retrace(v, t)) t = pc::vga_next_retrace_edge(v, t);
        uint64_t start = pc::vga_next_retrace_edge(v, t);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(pc::vga_in_vertical_retrace(v, start));
            ASSERT_FALSE(pc::vga_in_vertical_retrace(v, start - 1));
            uint64_t end = pc::vga_next_retrace_edge(v, start);
            EXPECT_NEAR(double(end - start), frame * 2 / c.lines, 2.0);
            EXPECT_FALSE(pc::vga_in_vertical_retrace(v, end));
            uint64_t next = pc::vga_next_retrace_edge(v, end);
            EXPECT_NEAR(double(next - start), frame, 2.0);
            start = next;
        }
    }
}

// ---- CPU access through the graphics controller (mode 12h, planar) ----

struct WriteCase {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> gc;  // graphics controller index, value
    uint8_t map_mask;
    uint8_t cpu;
    std::array<uint8_t, 4> expect;  // planes 0-3 at the address
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class VgaWritePath : public ::testing::TestWithParam<WriteCase> {};

// A read loads the latches with 0F, F0, 33, CC; each case then writes one
// byte at the next address, whose planes hold 0.
TEST_P(VgaWritePath, CombinesCpuByteSetResetLatchesAndMasks) {
    const WriteCase& c = GetParam();
    pc_in_mode(0x12);
    constexpr uint16_t at = 0x1234;
    const std::array<uint8_t, 4> latched = {0x0F, 0xF0, 0x33, 0xCC};
    for (int p = 0; p < 4; ++p) vga().planes.at(p, at) = latched[p];
    pc::read8(0xA000, at);
    for (auto [index, value] : c.gc) pc::out16(0x3CE, uint16_t(index | value << 8));
    pc::out16(0x3C4, uint16_t(0x02 | c.map_mask << 8));
    pc::write8(0xA000, at + 1, c.cpu);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(vga().planes.at(p, at + 1), c.expect[p]) << "plane " << p;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, VgaWritePath,
    ::testing::Values(
        WriteCase{"Mode0MapMaskOnly", {}, 0x05, 0xA5, {0xA5, 0x00, 0xA5, 0x00}},
        WriteCase{"Mode0SetResetOnEnabledPlanes", {{0x00, 0x0A}, {0x01, 0x03}}, 0x0F, 0xA5, {0x00, 0xFF, 0xA5, 0xA5}},
        WriteCase{"Mode0BitMaskKeepsLatchBits", {{0x08, 0xF0}}, 0x0F, 0x00, {0x0F, 0x00, 0x03, 0x0C}},
        WriteCase{"Mode0RotateThenXor", {{0x03, 0x1C}}, 0x0F, 0x01, {0x1F, 0xE0, 0x23, 0xDC}},
        WriteCase{"Mode0AndWithLatch", {{0x03, 0x08}}, 0x0F, 0x3C, {0x0C, 0x30, 0x30, 0x0C}},
        WriteCase{"Mode1CopiesLatches", {{0x05, 0x01}}, 0x0F, 0x00, {0x0F, 0xF0, 0x33, 0xCC}},
        WriteCase{"Mode2ExpandsColourUnderBitMask", {{0x05, 0x02}, {0x08, 0x81}}, 0x0F, 0x05, {0x8F, 0x70, 0xB3, 0x4C}},
        WriteCase{
            "Mode3CpuByteMasksSetResetColour", {{0x05, 0x03}, {0x00, 0x06}}, 0x0F, 0xF0, {0x0F, 0xF0, 0xF3, 0x0C}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VgaReadPath, ReadMapSelectAndColourCompare) {
    pc_in_mode(0x12);
    const std::array<uint8_t, 4> planes = {0xFF, 0x0F, 0x33, 0x00};
    for (int p = 0; p < 4; ++p) vga().planes.at(p, 0x10) = planes[p];
    for (uint8_t p = 0; p < 4; ++p) {
        pc::out16(0x3CE, uint16_t(0x04 | p << 8));
        EXPECT_EQ(pc::read8(0xA000, 0x10), planes[p]) << int(p);
    }
    // Read mode 1: colour 3 (planes 0 and 1 set, 2 and 3 clear) where the
    // bit is 1 in plane 0, 1 in plane 1, 0 in plane 2, 0 in plane 3.
    pc::out16(0x3CE, 0x0805);
    pc::out16(0x3CE, 0x0302);
    pc::out16(0x3CE, 0x0F07);
    EXPECT_EQ(pc::read8(0xA000, 0x10), 0x0C);
    pc::out16(0x3CE, 0x0307);  // planes 2 and 3 do not count
    EXPECT_EQ(pc::read8(0xA000, 0x10), 0x0F);
}

TEST(VgaAddressing, ChainFourAndOddEvenPickPlaneAndPlaneAddress) {
    struct Case {
        uint8_t mode;
        uint16_t segment, offset;
        int plane;
        uint16_t address;
    };
    for (Case c : {Case{0x13, 0xA000, 0x0000, 0, 0x0000}, Case{0x13, 0xA000, 0x0007, 3, 0x0004},
                   Case{0x13, 0xA000, 0x4141, 1, 0x4141}, Case{0x13, 0xA000, 0xC002, 2, 0xC003},
                   Case{0x03, 0xB800, 0x00A0, 0, 0x00A0}, Case{0x03, 0xB800, 0x00A1, 1, 0x00A0}}) {
        pc_in_mode(c.mode);
        vga().planes.fill(0);
        pc::write8(c.segment, c.offset, 0x5A);
        for (int p = 0; p < 4; ++p) {
            for (uint32_t a = 0; a < 0x10000; ++a) {
                bool here = p == c.plane && a == c.address;
                if ((vga().planes.at(p, a) == 0x5A) != here) {
                    ADD_FAILURE() << "mode " << int(c.mode) << " offset " << c.offset << ": plane " << p << " address "
                                  << a;
                }
            }
        }
        EXPECT_EQ(pc::read8(c.segment, c.offset), 0x5A);
    }
}

}  // namespace
