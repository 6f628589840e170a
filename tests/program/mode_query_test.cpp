// The mode query: which ModeNumber each BIOS state reports, and that the
// registers it reads back are left as they were found.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "pc/machine.h"
#include "pc/trace.h"
#include "pc/bios/video_bios.h"
#include "pc/bios/video_bios_data.h"
#include "video/get_video_mode.h"
#include "video/set_video_mode.h"
#include "video/video_state.h"

namespace {

// Installs a new machine in start_mode under a virtual clock. The video state is reset first so
// that a mode set by an earlier test does not carry over.
pc::Machine& power_on(uint8_t start_mode, pc::Trace* trace = nullptr) {
    pc::Config config;
    config.clock = pc::ClockKind::virtual_time;
    config.start_mode = start_mode;
    reset_video_state();
    pc::install_machine(config, nullptr, trace);
    return pc::machine();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

struct BiosState {
    uint8_t start_mode;
    std::optional<uint16_t> page_size;  // planted at 0040:004C
    ModeNumber reported;
};

class ModeQueryTranslation : public testing::TestWithParam<BiosState> {};

TEST_P(ModeQueryTranslation, ReportsTheModeNumberOfTheBiosState) {
    const BiosState& s = GetParam();
    pc::Machine& m = power_on(s.start_mode);
    if (s.page_size) pc::bda::put16(m, pc::bda::page_size, *s.page_size);
    EXPECT_EQ(get_video_mode(), s.reported);
}

// Numbers up to 12h come back unchanged. 07h is left out of the loop because the page size splits
// it: 1000h still means 7, 8000h means 11. Of the last rows, 83h shows that bit 7 is ignored, and
// 54h and 7Fh, both above 13h, share the answer 29.
std::vector<BiosState> bios_states() {
    std::vector<BiosState> states;
    for (uint8_t mode = 0x00; mode <= 0x12; ++mode) {
        if (mode != 0x07) states.push_back({mode, std::nullopt, ModeNumber(mode)});
    }
    states.push_back({0x07, std::nullopt, 7});
    states.push_back({0x07, 0x1000, 7});
    states.push_back({0x07, 0x8000, 11});
    states.push_back({0x13, std::nullopt, 19});  // the BIOS's own chained mode
    states.push_back({0x83, std::nullopt, 3});   // set without clearing
    states.push_back({0x54, std::nullopt, 29});
    states.push_back({0x7F, std::nullopt, 29});
    return states;
}

INSTANTIATE_TEST_SUITE_P(BiosModes, ModeQueryTranslation, testing::ValuesIn(bios_states()), [](const auto& info) {
    std::ostringstream name;
    name << "mode" << std::hex << int(info.param.start_mode);
    // Three rows start in mode 07h; the page suffix keeps their names distinct, as in
    // mode7page8000.
    if (info.param.page_size) name << "page" << *info.param.page_size;
    return name.str();
});

struct PlanarState {
    uint8_t memory_mode;     // sequencer 04h
    uint8_t vertical_total;  // CRTC 06h
    uint8_t max_scan_line;   // CRTC 09h
    ModeNumber reported;
};

TEST(ModeQueryPlanar, ReadsThreeRegistersAndPutsTheIndexRegistersBack) {
    // Unless sequencer 04h holds 06h, these cases answer 19. With 06h, CRTC 06h picks the pair,
    // BFh for 20 and 21, 0Dh for 22 and 23, and bit 0 of CRTC 09h picks within it: FEh, with the
    // bit clear, gives 23, and C3h, with it set, gives 20.
    const PlanarState cases[] = {
        {0x06, 0xBF, 0x41, 20}, {0x06, 0xBF, 0x40, 21}, {0x06, 0x0D, 0x41, 22},
        {0x06, 0x0D, 0x40, 23}, {0x06, 0x0D, 0xFE, 23}, {0x06, 0xBF, 0xC3, 20},
        {0x0E, 0x0D, 0x40, 19}, {0x07, 0xBF, 0x41, 19}, {0x04, 0xBF, 0x41, 19},
    };
    for (const PlanarState& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "seq04 " << int(c.memory_mode) << " crtc06 "
                                        << int(c.vertical_total) << " crtc09 " << int(c.max_scan_line));
        std::ostringstream text;
        {
            pc::Trace trace(text);
            pc::Machine& m = power_on(0x13, &trace);
            m.vga.seq[0x04] = c.memory_mode;
            m.vga.crtc[0x06] = c.vertical_total;
            m.vga.crtc[0x09] = c.max_scan_line;
            // The query selects 04h, 06h and 09h itself, so starting from other indices makes a
            // missing restore show up below.
            m.vga.seq_index = 0x02;
            m.vga.crtc_index = 0x0E;
            // A 16-bit restore writes the data register along with the index, so the data behind
            // both indices is checked too.
            const uint8_t map_mask = m.vga.seq[0x02];
            const uint8_t cursor_high = m.vga.crtc[0x0E];

            EXPECT_EQ(get_video_mode(), c.reported);
            EXPECT_EQ(m.vga.seq_index, 0x02);
            EXPECT_EQ(m.vga.seq[0x02], map_mask);
            EXPECT_EQ(m.vga.crtc_index, 0x0E);
            EXPECT_EQ(m.vga.crtc[0x0E], cursor_high);
            EXPECT_EQ(m.vga.seq[0x04], c.memory_mode);
        }
        // Where sequencer 04h already rules out the unchained modes, the query must answer without
        // touching the CRTC ports.
        const bool crtc_read = c.memory_mode == 0x06;
        EXPECT_EQ(text.str().find("3D4") != std::string::npos, crtc_read);
    }
}

TEST(ModeQueryPlanar, SavesWithSixteenBitReadsSelectsWithByteWritesRestoresWithSixteenBitWrites) {
    std::ostringstream text;
    {
        pc::Trace trace(text);
        pc::Machine& m = power_on(0x13, &trace);
        m.vga.seq[0x04] = 0x06;
        m.vga.seq_index = 0x02;
        m.vga.crtc[0x06] = 0x0D;
        m.vga.crtc[0x09] = 0x40;
        m.vga.crtc_index = 0x11;
        m.vga.crtc[0x11] = 0x8E;
        EXPECT_EQ(get_video_mode(), 23);
    }
    std::vector<std::string> lines = lines_of(text.str());
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[0].rfind("int10 0F", 0), 0u) << lines[0];
    // A 16-bit read returns the index in the low byte and that register's data in the high byte:
    // 0F02 is index 02h holding 0Fh. Writing the same word back restores both. The sequencer is
    // put back before the CRTC is read.
    const std::vector<std::string> expected = {
        "in16 3C4 -> 0F02", "out8 3C4 04",   "in8 3C5 -> 06", "out16 3C4 0F02", "in16 3D4 -> 8E11",
        "out8 3D4 06",      "in8 3D5 -> 0D", "out8 3D4 09",   "in8 3D5 -> 40",  "out16 3D4 8E11",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 11), expected);
}

TEST(ModeQueryMonochrome, BothMonochromeGraphicsModesReportAsEleven) {
    for (ModeNumber mode : {ModeNumber(11), ModeNumber(12)}) {
        power_on(0x03);
        set_video_mode(mode);
        EXPECT_EQ(get_video_mode(), 11) << "after setting " << mode;
    }
}

// 29 does not survive a round trip: setting the number the query just reported leaves a state that
// reads as 0. The first check is an ASSERT because the rest means nothing without that 29.
TEST(ModeQueryMonochrome, ExtendedModesComeBackAsBiosModeZero) {
    power_on(0x54);
    ASSERT_EQ(get_video_mode(), 29);
    set_video_mode(29);
    EXPECT_EQ(get_video_mode(), 0);
}

}  // namespace
