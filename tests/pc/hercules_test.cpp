// The Hercules-compatible adapter: its ports, the pictures its registers
// and memory give, its status register and BIOS mode 07h.
#include <gtest/gtest.h>

#include <memory>

#include "pc/mono/hercules.h"
#include "pc/mono/hercules_render.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "support/shown_adapter.h"

namespace {

using pc::Hercules;
using pc::Picture;

// Rendered pictures hold one of these values per pixel. Graphics pixels are only black or normal,
// and bright comes from the intensity bit of a text attribute.
constexpr uint8_t black = 0, normal = 1, bright = 2;

// 6845 values of 720x348 graphics and of MDA 80x25 text.
constexpr uint8_t graphics_crtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
constexpr uint8_t text_crtc[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

// Loads a card through its ports. The configuration goes first because it decides whether the
// mode's graphics and page 1 bits count. Only registers 0 to 11 are written, so the start address
// and cursor position stay as the card had them.
void program(Hercules& h, const uint8_t (&crtc)[12], uint8_t config, uint8_t mode) {
    pc::hercules_write_port(h, 0x3BF, config);
    for (uint8_t r = 0; r < 12; ++r) {
        pc::hercules_write_port(h, 0x3B4, r);
        pc::hercules_write_port(h, 0x3B5, crtc[r]);
    }
    pc::hercules_write_port(h, 0x3B8, mode);
}

Picture render(const Hercules& h) {
    Picture p;
    pc::render_hercules(h, p);
    return p;
}

// Pixels lie row by row, p.width to a row. There is no bounds check, so tests assert the picture's
// size before reading far into it.
uint8_t at(const Picture& p, int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)]; }

// Scan lines cycle through four banks 2000h apart, 90 bytes (720 / 8) a line, with the leftmost
// pixel in bit 7. Pixel (13, 5) is in bank 1, byte 2000h + 90 + 1 = 205Bh, mask 04h. The OR keeps
// pixels already set in that byte.
void set_graphics_pixel(Hercules& h, uint32_t page_base, int x, int y) {
    h.memory[page_base + 0x2000u * (y & 3) + 90u * (y >> 2) + (x >> 3)] |= uint8_t(0x80 >> (x & 7));
}

TEST(HerculesPorts, TheCrtcAnswersAtEveryAliasAndKeepsOnlyItsRegisterBits) {
    struct Case {
        uint16_t index_port;
        uint8_t reg;
        uint8_t written;
        uint8_t kept;
    };
    const Case cases[] = {
        {0x3B0, 0x00, 0x61, 0x61},
        {0x3B2, 0x06, 0xFF, 0x7F},
        {0x3B4, 0x09, 0xFF, 0x1F},
        {0x3B4, 0x0E, 0xFF, 0x3F},
    };
    for (const Case& c : cases) {
        Hercules h;
        pc::hercules_write_port(h, c.index_port, c.reg);
        pc::hercules_write_port(h, uint16_t(c.index_port + 1), c.written);
        EXPECT_EQ(h.crtc[c.reg], c.kept) << "port " << std::hex << c.index_port << " reg " << int(c.reg);
    }
}

// Configuration bit 0 permits graphics (mode bit 1) and bit 1 permits page 1 (mode bit 7). Each
// page gets a different lit pixel, so the picture itself tells which page was drawn.
TEST(HerculesPorts, ModeControlPagesAndGraphicsNeedTheConfigurationSwitch) {
    struct Case {
        uint8_t config;
        uint8_t mode;
        bool graphics;
        bool page_1;
    };
    const Case cases[] = {
        {0x00, 0x0A, false, false},  // graphics not allowed: text
        {0x01, 0x0A, true, false},
        {0x01, 0x8A, true, false},  // page 1 not allowed
        {0x03, 0x8A, true, true},
    };
    for (const Case& c : cases) {
        Hercules h;
        program(h, graphics_crtc, c.config, c.mode);
        h.memory[0x0000] = 0x80;  // top-left pixel of page 0
        h.memory[0x8001] = 0x80;  // pixel 8 of page 1
        Picture p = render(h);
        SCOPED_TRACE(testing::Message() << "config " << int(c.config) << " mode " << int(c.mode));
        EXPECT_EQ(h.graphics, c.graphics);
        EXPECT_EQ(h.page_1_shown, c.page_1);
        // In text mode the same bytes are characters and attributes, so these pixel positions are
        // checked for graphics only.
        if (c.graphics) {
            EXPECT_EQ(at(p, 0, 0), c.page_1 ? black : normal);
            EXPECT_EQ(at(p, 8, 0), c.page_1 ? normal : black);
        }
    }
}

TEST(HerculesPicture, GraphicsPixelsComeFromTheFourInterleavedBanks) {
    Hercules h;
    program(h, graphics_crtc, 0x03, 0x0A);
    // The points touch all four banks and two opposite corners: (719, 347) is the last bit of byte
    // 7E95h.
    const int points[][2] = {{0, 0}, {719, 347}, {13, 5}, {100, 2}, {7, 3}, {360, 174}};
    for (auto& pt : points) set_graphics_pixel(h, 0, pt[0], pt[1]);
    Picture p = render(h);
    ASSERT_EQ(p.width, 720);
    ASSERT_EQ(p.height, 348);
    size_t lit = 0;
    for (uint8_t v : p.pixels) lit += v != black;
    // The count catches stray pixels that checking the points alone would miss. It needs the
    // points to be distinct.
    EXPECT_EQ(lit, std::size(points));
    for (auto& pt : points) EXPECT_EQ(at(p, pt[0], pt[1]), normal) << pt[0] << "," << pt[1];
}

TEST(HerculesPicture, GeometryComesFromThe6845AndVideoOffShowsBlack) {
    Hercules h;
    uint8_t narrow[12];
    std::copy(std::begin(text_crtc), std::end(text_crtc), narrow);
    narrow[1] = 40;  // characters displayed
    narrow[6] = 20;  // rows displayed
    program(h, narrow, 0x00, 0x29);
    h.memory[0] = 0xDB;
    h.memory[1] = 0x07;
    Picture p = render(h);
    EXPECT_EQ(p.width, 40 * 9);
    EXPECT_EQ(p.height, 20 * 14);
    EXPECT_EQ(at(p, 3, 3), normal);

    // 21h differs from 29h only in bit 3, the video enable, so the picture keeps its size and
    // loses its content.
    pc::hercules_write_port(h, 0x3B8, 0x21);  // video enable off
    p = render(h);
    EXPECT_EQ(p.width, 40 * 9);
    for (uint8_t v : p.pixels) ASSERT_EQ(v, black);
}

// A full block (DBh) shows the foreground, a space the background; the
// underline lights the cell's last scan line.
TEST(HerculesPicture, TextCellsFollowTheMonochromeAttributeRules) {
    // Expected colours of one attribute. Cell 0 holds a full block and cell 1 a space, so x = 4
    // samples the foreground and x = 13 the background.
    struct Case {
        uint8_t attribute;
        bool blink;
        uint8_t fg;
        uint8_t bg;
        bool underline;
    };
    const Case cases[] = {
        {0x07, true, normal, black, false},   {0x0F, true, bright, black, false}, {0x70, true, black, normal, false},
        {0x00, true, black, black, false},    {0x01, true, normal, black, true},  {0x09, true, bright, black, true},
        {0x87, true, normal, black, false},    // blinking, frozen on
        {0x87, false, normal, normal, false},  // blink off: bit 7 lights the background
    };
    for (const Case& c : cases) {
        Hercules h;
        // 29h and 09h differ in bit 5, which chooses whether attribute bit 7 blinks the character
        // or lights the background.
        program(h, text_crtc, 0x00, c.blink ? 0x29 : 0x09);
        pc::hercules_write_port(h, 0x3B4, 0x0A);
        pc::hercules_write_port(h, 0x3B5, 0x20);  // no cursor
        h.memory[0] = 0xDB;
        h.memory[1] = c.attribute;
        h.memory[2] = 0x20;
        h.memory[3] = c.attribute;
        Picture p = render(h);
        SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int(c.attribute));
        EXPECT_EQ(at(p, 4, 5), c.fg);
        EXPECT_EQ(at(p, 9 + 4, 5), c.bg);
        EXPECT_EQ(at(p, 9 + 4, 13), c.underline ? c.fg : c.bg);
    }
}

TEST(HerculesPicture, CursorShowsOnItsScanLinesAtItsCell) {
    Hercules h;
    program(h, text_crtc, 0x00, 0x29);
    // Spaces throughout the 80 x 25 x 2 = 4000 bytes leave the cursor as the only thing that can
    // light a pixel.
    for (uint32_t i = 0; i < 4000; i += 2) {
        h.memory[i] = 0x20;
        h.memory[i + 1] = 0x07;
    }
    // The cursor registers count cells, not bytes: row 2, column 5 is 165 (A5h), whose top-left
    // pixel is (45, 28).
    const uint16_t cell = 2 * 80 + 5;
    pc::hercules_write_port(h, 0x3B4, 0x0E);
    pc::hercules_write_port(h, 0x3B5, uint8_t(cell >> 8));
    pc::hercules_write_port(h, 0x3B4, 0x0F);
    pc::hercules_write_port(h, 0x3B5, uint8_t(cell));
    Picture p = render(h);
    const int x = 5 * 9, y = 2 * 14;
    for (int line = 0; line < 14; ++line) {
        EXPECT_EQ(at(p, x + 4, y + line), line >= 0x0B && line <= 0x0C ? normal : black) << line;
    }
    size_t lit = 0;
    for (uint8_t v : p.pixels) lit += v != black;
    EXPECT_EQ(lit, 2u * 9u);
}

TEST(HerculesStatus, VerticalSyncClearsBit7ForSixteenLinesOfEachFrame) {
    Hercules h;
    program(h, graphics_crtc, 0x03, 0x0A);
    // Clock ticks in one frame. The samples span exactly one frame, about 100 per scan line, so
    // the starting phase does not matter.
    const double frame_pit = double(pc::pit_hz) / pc::hercules_refresh_rate(h);
    const int samples = 37000;
    int in_sync = 0, in_blank = 0;
    for (int i = 0; i < samples; ++i) {
        const uint8_t s = pc::hercules_status(h, uint64_t(1000000 + frame_pit * i / samples));
        in_sync += (s & 0x80) == 0;
        in_blank += s & 0x01;
    }
    // 370 lines a frame, 16 of them sync; 45 of 54 character clocks displayed.
    EXPECT_NEAR(double(in_sync) / samples, 16.0 / 370.0, 0.01);
    // Horizontal blanking alone takes 9 of 54 character clocks, about 17%, so a tenth is a loose
    // lower bound.
    EXPECT_GT(in_blank, samples / 10);
    EXPECT_NEAR(pc::hercules_refresh_rate(h), 50.0, 1.5);
}

// Each test gets a new machine that is never installed as the current one, so the tests use the
// calls that take the machine as an argument.
struct MachineFixture : testing::Test {
    std::unique_ptr<pc::Machine> m = std::make_unique<pc::Machine>();
};

TEST_F(MachineFixture, BiosMode07hProgramsMdaTextClearsThePageAndFillsTheBiosData) {
    // A mark in the page's last cell shows that the clear reaches the end of the 32K, beyond the
    // 4000 bytes on screen.
    m->mono.memory[0x7FFE] = 0x55;
    pc::bios_set_mode_mono_text(*m, 0x07);
    EXPECT_EQ(shown_adapter(*m), "mono");
    for (int r = 0; r < 12; ++r) EXPECT_EQ(m->mono.crtc[r], text_crtc[r]) << r;
    EXPECT_EQ(m->mono.mode_control & 0x0A, 0x08);  // text, video on
    for (uint32_t i = 0; i < 0x8000; i += 2) {
        ASSERT_EQ(m->mono.memory[i] | m->mono.memory[i + 1] << 8, 0x0720) << i;
    }
    // BIOS data words are stored low byte first.
    auto word = [&](uint32_t a) { return m->memory[a] | m->memory[a + 1] << 8; };
    EXPECT_EQ(m->memory[0x449], 0x07);
    EXPECT_EQ(word(0x44A), 80);
    EXPECT_EQ(word(0x44C), 0x1000);
    EXPECT_EQ(word(0x450), 0);
    EXPECT_EQ(word(0x463), 0x3B4);
    EXPECT_EQ(word(0x485), 14);
    Picture p;
    pc::render_picture(*m, p);
    EXPECT_EQ(p.width, 720);
    EXPECT_EQ(p.height, 350);

    m->mono.memory[0x100] = 0x41;
    // 87h is mode 07h with bit 7 set, which skips the clear. The BIOS data records that choice in
    // bit 7 of 487h.
    pc::bios_set_mode_mono_text(*m, 0x87);  // keep display memory
    EXPECT_EQ(m->mono.memory[0x100], 0x41);
    EXPECT_EQ(m->memory[0x487] & 0x80, 0x80);
}

TEST_F(MachineFixture, WritingModeControlShowsTheMonoAdapterAndItsMemoryAnswersAtB000h) {
    // Starting with the VGA shown makes the later check prove that the write to 3B8h changed the
    // adapter.
    m->adapters.show(m->vga);
    pc::port_write8(*m, 0x3BF, 0x00);
    pc::store8(*m, 0xB8010, 0x12);  // page 1 not mapped: the mono card does not see it
    EXPECT_EQ(m->mono.memory[0x8010], 0x00);
    pc::port_write8(*m, 0x3B8, 0x0A);
    EXPECT_EQ(shown_adapter(*m), "mono");
    // Bit 1 maps page 1, so B8010h now reaches offset 8010h of the card, where the earlier store
    // left nothing.
    pc::port_write8(*m, 0x3BF, 0x03);
    pc::store8(*m, 0xB0004, 0x34);
    pc::store8(*m, 0xB8010, 0x56);
    EXPECT_EQ(m->mono.memory[0x0004], 0x34);
    EXPECT_EQ(m->mono.memory[0x8010], 0x56);
    EXPECT_EQ(pc::load8(*m, 0xB8010), 0x56);
}

}  // namespace
