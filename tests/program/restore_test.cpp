// The display a run leaves behind, for every mode the PC can be started in:
// the path the restore takes, the BIOS data, vector 43h, the adapter on
// display and its picture.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "pc/dos/console.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/picture.h"
#include "pc/ports.h"
#include "pc/bios/video_bios_data.h"
#include "support/run_fixture.h"
#include "support/shown_adapter.h"

namespace {

fixture::RunResult run_from(uint8_t start_mode, pc::ConsoleKind console = pc::ConsoleKind::redirected) {
    fixture::RunSetup setup;
    setup.flic = fixture::empty_frames_flic(flicw::flc_magic, 1, 0);
    setup.config.start_mode = start_mode;
    setup.config.console = console;
    return fixture::run(setup);
}

// AL of every INT 10h mode set after the one that starts playback.
std::vector<std::string> restore_mode_sets(const fixture::RunResult& r) {
    std::vector<std::string> sets = r.lines_starting("int10 00 set mode al=");
    EXPECT_FALSE(sets.empty());
    if (sets.empty()) return sets;
    EXPECT_EQ(sets.front(), "int10 00 set mode al=13");
    std::vector<std::string> als;
    for (size_t i = 1; i < sets.size(); ++i) als.push_back(sets[i].substr(sets[i].size() - 2));
    return als;
}

enum Path { bios, bios_rom_font, mono_graphics, none };

struct StartMode {
    uint8_t bios_mode;  // the mode the PC is started in
    Path path;
    const char* restore_al;  // the INT 10h 00h of the restore ("" for none)
    uint8_t bda_mode_after;  // 0040:0049 at the end
    const char* shown;       // the adapter on display: "vga" or "mono"
    int width, height;
    bool text;  // a restored text mode: ESC[2J on standard output
};

constexpr const char* vga = "vga";
constexpr const char* mono = "mono";

const StartMode start_modes[] = {
    {0x00, bios, "00", 0x00, vga, 360, 400, true},
    {0x01, bios, "01", 0x01, vga, 360, 400, true},
    {0x02, bios, "02", 0x02, vga, 720, 400, true},
    {0x03, bios, "03", 0x03, vga, 720, 400, true},
    {0x04, bios_rom_font, "04", 0x04, vga, 320, 200, false},
    {0x05, bios_rom_font, "05", 0x05, vga, 320, 200, false},
    {0x06, bios_rom_font, "06", 0x06, vga, 640, 200, false},
    {0x07, bios, "07", 0x07, mono, 720, 350, true},
    {0x08, none, "", 0x13, vga, 320, 200, false},             // playback's mode 20 stays
    {0x09, bios_rom_font, "09", 0x13, vga, 320, 200, false},  // a mode this BIOS lacks: nothing changes
    {0x0A, none, "", 0x13, vga, 320, 200, false},
    {0x0B, mono_graphics, "", 0x07, mono, 720, 348, false},
    {0x0C, mono_graphics, "", 0x07, mono, 720, 348, false},
    {0x0D, bios, "0D", 0x0D, vga, 320, 200, false},
    {0x0E, bios, "0E", 0x0E, vga, 640, 200, false},
    {0x0F, bios, "0F", 0x0F, vga, 640, 350, false},
    {0x10, bios, "10", 0x10, vga, 640, 350, false},
    {0x11, bios, "11", 0x11, vga, 640, 480, false},
    {0x12, bios, "12", 0x12, vga, 640, 480, false},
    {0x13, bios, "13", 0x13, vga, 320, 200, false},
    {0x54, bios, "00", 0x00, vga, 360, 400, false},  // the extended path: BIOS mode 00h
};

class RestoreFromStartMode : public testing::TestWithParam<StartMode> {};

TEST_P(RestoreFromStartMode, LeavesTheDisplayAsTheRestoredModeHasIt) {
    const StartMode& s = GetParam();
    const fixture::RunResult f = run_from(s.bios_mode);
    ASSERT_EQ(f.status, 0);
    pc::Machine& m = pc::machine();

    const std::vector<std::string> als = restore_mode_sets(f);
    if (*s.restore_al) {
        EXPECT_EQ(als, std::vector<std::string>{s.restore_al});
    } else {
        EXPECT_TRUE(als.empty());
    }
    EXPECT_EQ(f.has("out8 3B8 0A"), s.path == mono_graphics);

    const bool font_vector = s.path == bios_rom_font || s.path == mono_graphics;
    EXPECT_EQ(f.count("mem16 0000:010C FA6E"), font_vector ? 1u : 0u);
    if (font_vector) {
        EXPECT_EQ(pc::read16(0x0000, 0x010C), 0xFA6E);
        EXPECT_EQ(pc::read16(0x0000, 0x010E), 0xF000);
    }

    EXPECT_EQ(pc::bda::get8(m, pc::bda::video_mode), s.bda_mode_after);
    if (s.path == mono_graphics) {
        EXPECT_EQ(pc::bda::get16(m, pc::bda::page_size), 0x8000);
    }
    if (s.bios_mode == 0x54) {
        EXPECT_EQ(pc::bda::get16(m, pc::bda::char_height), 16);
    }
    EXPECT_EQ(shown_adapter(m), s.shown);

    pc::Picture picture;
    pc::render_picture(m, picture);
    EXPECT_EQ(picture.width, s.width);
    EXPECT_EQ(picture.height, s.height);
    EXPECT_EQ(f.stdout_bytes, s.text ? "\x1b[2J" : "");
    EXPECT_EQ(f.trace.find(" 0720 x"), std::string::npos) << "standard output is redirected: no erase";
}

INSTANTIATE_TEST_SUITE_P(EveryStartMode, RestoreFromStartMode, testing::ValuesIn(start_modes), [](const auto& info) {
    std::ostringstream name;
    name << "bios" << std::hex << int(info.param.bios_mode);
    return name.str();
});

TEST(RestoreTo12h, RegistersAreTheStandardOnesAndSetResetFillsEveryPlane) {
    const fixture::RunResult f = run_from(0x12);
    ASSERT_EQ(f.status, 0);
    pc::Machine& m = pc::machine();
    const pc::Vga& v = m.vga;
    EXPECT_EQ(v.misc_output, 0xE3);
    EXPECT_EQ(std::vector<uint8_t>(v.seq.begin(), v.seq.begin() + 5),
              (std::vector<uint8_t>{0x03, 0x01, 0x0F, 0x00, 0x06}));
    const std::vector<uint8_t> crtc = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF};
    std::vector<uint8_t> crtc_now(v.crtc.begin(), v.crtc.begin() + 0x19);
    crtc_now[0x11] |= 0x80;  // the protect bit: either way is a standard value
    EXPECT_EQ(crtc_now, crtc);
    // The completion has switched set/reset on for all planes (GC 01h).
    EXPECT_EQ(std::vector<uint8_t>(v.gc.begin(), v.gc.end()),
              (std::vector<uint8_t>{0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF}));
    // ... and loaded the identity palette and the sixteen standard colours.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(v.ac[i], i) << "palette register " << i;
    EXPECT_EQ(v.ac[0x10], 0x01);
    EXPECT_EQ(v.ac[0x12], 0x0F);
    EXPECT_EQ(v.dac[6], (std::array<uint8_t, 3>{42, 21, 0}));
    EXPECT_EQ(v.dac[9], (std::array<uint8_t, 3>{21, 21, 63}));

    m.vga.latch = {0xAA, 0xAA, 0xAA, 0xAA};
    pc::store8(m, 0xA0000 + 100, 0x5A);  // the set/reset value (0) wins over the CPU byte
    for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(v.planes.at(size_t(plane), 100), 0x00) << plane;
    pc::port_write8(m, 0x3CE, 0x00);
    pc::port_write8(m, 0x3CF, 0x05);  // set/reset: planes 0 and 2
    pc::store8(m, 0xA0000 + 101, 0x5A);
    const uint8_t expected[4] = {0xFF, 0x00, 0xFF, 0x00};
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(v.planes.at(size_t(plane), 101), expected[plane]) << plane;
    }
}

}  // namespace
