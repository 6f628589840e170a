// The VGA picture as the hardware scans it out: geometry from the timing
// and addressing registers alone, pixels placed by the CPU path and found
// where the scanout reads them, and misprogrammed registers showing what
// they would show on hardware.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/picture.h"
#include "pc/ports.h"
#include "pc/services.h"

namespace {

// Sets up a simulated VGA through its ports, renders one picture and compares its size, refresh
// rate and pixels with what the registers call for. Bytes reach the planes either through CPU
// writes, which tests the path from address to pixel, or by a direct fill, which tests how the
// scanout picks addresses. Pixels come back as DAC indices. The helpers share the one machine
// behind pc::machine(), and pc_in_mode installs a new one, so it must come before any register or
// plane write that a test depends on.
void pc_in_mode(uint8_t mode) {
    pc::Config c;
    c.clock = pc::ClockKind::virtual_time;
    c.clock_start_given = true;
    c.start_mode = mode;
    pc::install_machine(c);
}

pc::Picture picture() {
    pc::Picture p;
    pc::render_picture(pc::machine(), p);
    return p;
}

// A 16-bit write to the index port puts the low byte in the index and the high byte in the data
// register. crtc(0x13, 80) sends 5013h.
void crtc(uint8_t index, uint8_t value) { pc::out16(0x3D4, uint16_t(index | value << 8)); }
void seq(uint8_t index, uint8_t value) { pc::out16(0x3C4, uint16_t(index | value << 8)); }

// The register writes that turn BIOS mode 13h into the unchained 320-wide
// modes: 200 or 400 lines from its own timing, 240 or 480 from the 480-line
// timing; `unlock` false leaves CRTC 11h's protection on, as a program that
// forgets it would.
void unchained(int lines, bool unlock = true) {
    // Starting from a new machine keeps one line count's registers from leaking into the next when
    // a test loops over several.
    pc_in_mode(0x13);
    // Mode 13h has 0Eh here; 06h clears only bit 3, chain-4, so CPU addresses no longer choose the
    // plane.
    seq(0x04, 0x06);
    if (lines == 240 || lines == 480) {
        // Holds the sequencer in synchronous reset while the miscellaneous output register
        // changes; 03h lets it run again.
        seq(0x00, 0x01);
        pc::out8(0x3C2, 0xE3);
        seq(0x00, 0x03);
        if (unlock) {
            // Clears only bit 7 of 11h and keeps the rest. It has to come before the table below,
            // whose first two entries are protected registers.
            pc::out8(0x3D4, 0x11);
            pc::out8(0x3D5, uint8_t(pc::in8(0x3D5) & 0x7F));
        }
        // Order matters: the ACh for 11h sets the protect bit again, so 06h and 07h must already
        // be written. Register 07h supplies the high bits: the total is 20Dh = 525, plus 2 makes
        // 527 lines, and the display end is 1DFh = 479, the last of 480 lines.
        for (auto [index, value] : {std::pair{0x06, 0x0D},
                                    {0x07, 0x3E},
                                    {0x10, 0xEA},
                                    {0x11, 0xAC},
                                    {0x12, 0xDF},
                                    {0x15, 0xE7},
                                    {0x16, 0x06}}) {
            crtc(uint8_t(index), uint8_t(value));
        }
    }
    // Mode 13h has 41h, which shows each row on two scan lines. 40h shows it on one, doubling 200
    // rows to 400 or 240 to 480, and keeps bit 6, which belongs to line compare.
    if (lines == 400 || lines == 480) crtc(0x09, 0x40);
    seq(0x02, 0x0F);
    // Doubleword addressing off here and byte mode on in 17h make the scanout read consecutive
    // plane addresses: four pixels per address, 80 addresses per row.
    crtc(0x14, 0x00);
    crtc(0x17, 0xE3);
}

// Deterministic bytes in every plane, so that each case can say where each
// pixel's byte comes from.
void fill_planes() {
    // The fixed seed repeats the same bytes on every run, and x carries over from plane to plane
    // so the planes differ.
    uint32_t x = 12345;
    for (unsigned p = 0; p < 4; ++p) {
        for (uint32_t a = 0; a < 0x10000; ++a) {
            x = x * 1103515245u + 12345u;
            // Takes the byte from bits 16-23, because the low bits of such a generator repeat
            // after short cycles.
            pc::machine().vga.planes.at(p, uint16_t(a)) = uint8_t(x >> 16);
        }
    }
}

// Wraps at 64K as the planes do, so callers may pass addresses past the end: 10001h reads byte 1.
uint8_t plane_byte(int plane, uint32_t address) { return pc::machine().vga.planes.at(plane, address & 0xFFFF); }

// ---- geometry ----

struct GeometryCase {
    const char* name;
    // A callback, because cases are built when tests are registered, and the machine must be set
    // up inside the running test.
    std::function<void()> setup;
    int width, height;
    double hz;
};

// GoogleTest finds this by argument type and prints the name instead of the struct's raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class VgaGeometry : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(VgaGeometry, ComesFromTheRegisters) {
    const GeometryCase& c = GetParam();
    c.setup();
    pc::Picture p = picture();
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.pixels.size(), size_t(c.width) * size_t(c.height));
    // The tolerance is tight enough to tell the 527-line frame, 59.71 Hz, from the 525-line one,
    // 59.94 Hz.
    EXPECT_NEAR(pc::refresh_rate(pc::machine()), c.hz, 0.01);
}

// Heights count picture rows, not scan lines: mode 13h scans 400 lines but gives 200 rows. The
// lambda's names become part of the test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Modes, VgaGeometry,
                         ::testing::Values(GeometryCase{"Mode13hChained", [] { pc_in_mode(0x13); }, 320, 200, 70.09},
                                           GeometryCase{"Unchained200", [] { unchained(200); }, 320, 200, 70.09},
                                           GeometryCase{"Unchained400", [] { unchained(400); }, 320, 400, 70.09},
                                           GeometryCase{"Unchained240", [] { unchained(240); }, 320, 240, 59.71},
                                           GeometryCase{"Unchained480", [] { unchained(480); }, 320, 480, 59.71},
                                           GeometryCase{"Mode12h", [] { pc_in_mode(0x12); }, 640, 480, 59.94},
                                           GeometryCase{"Mode10h", [] { pc_in_mode(0x10); }, 640, 350, 70.09},
                                           GeometryCase{"Mode0Dh", [] { pc_in_mode(0x0D); }, 320, 200, 70.09},
                                           GeometryCase{"Mode04hInterleaved", [] { pc_in_mode(0x04); }, 320, 200,
                                                        70.09},
                                           GeometryCase{"Mode06h", [] { pc_in_mode(0x06); }, 640, 200, 70.09},
                                           GeometryCase{"Mode03hText", [] { pc_in_mode(0x03); }, 720, 400, 70.09}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- pixels written by the CPU, found by the scanout ----

// A small pattern at (5, 3): 11 x 4 pixels, each a different value.
constexpr int pattern_x = 5, pattern_y = 3, pattern_w = 11, pattern_h = 4;
// Wraps at 256: the last pixel is 17 + 130 + 183 = 330, stored as 74.
uint8_t pattern(int x, int y) { return uint8_t(17 + 13 * x + 61 * y); }

// Picture equals `expected` everywhere: the pattern inside, `outside` elsewhere.
void expect_pattern(const pc::Picture& p, const std::function<uint8_t(uint8_t)>& shown) {
    int wrong = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            int px = x - pattern_x, py = y - pattern_y;
            bool inside = px >= 0 && px < pattern_w && py >= 0 && py < pattern_h;
            // Outside the pattern the picture must show what a stored 0 shows, so video memory has
            // to be zero there before the pattern is drawn.
            uint8_t want = inside ? shown(pattern(px, py)) : shown(0);
            // The count rises only on a mismatch; the first five are reported by position and the
            // rest only counted.
            if (p.pixels[size_t(y) * size_t(p.width) + size_t(x)] != want && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The callback gets picture coordinates, already offset by the pattern's corner, and does the
// mode's own addressing.
void for_each_pattern_pixel(const std::function<void(int x, int y, uint8_t v)>& put) {
    for (int y = 0; y < pattern_h; ++y) {
        for (int x = 0; x < pattern_w; ++x) put(pattern_x + x, pattern_y + y, pattern(x, y));
    }
}

TEST(VgaPixelPlacement, ChainedModeShowsByteYTimes320PlusX) {
    pc_in_mode(0x13);
    // Chain-4 makes memory look linear: the corner (5, 3) is offset 965.
    for_each_pattern_pixel([](int x, int y, uint8_t v) { pc::write8(0xA000, uint16_t(y * 320 + x), v); });
    expect_pattern(picture(), [](uint8_t v) { return v; });
}

TEST(VgaPixelPlacement, UnchainedModesShowPlaneXAnd3AtRowTimes80PlusXOver4) {
    for (int lines : {200, 400, 240, 480}) {
        SCOPED_TRACE(lines);
        unchained(lines);
        pc::machine().vga.planes.fill(0);
        for_each_pattern_pixel([](int x, int y, uint8_t v) {
            // The map mask picks the plane for the next write, so it is set before each pixel.
            // Pixel (5, 3) goes to plane 1, offset 241. With the 0Fh that unchained leaves, one
            // write would set four pixels.
            seq(0x02, uint8_t(1 << (x & 3)));
            pc::write8(0xA000, uint16_t(y * 80 + x / 4), v);
        });
        expect_pattern(picture(), [](uint8_t v) { return v; });
    }
}

TEST(VgaPixelPlacement, PlanarSixteenColoursGoThroughTheAttributePalette) {
    pc_in_mode(0x12);
    pc::out16(0x3CE, 0x0205);  // write mode 2: CPU bits 0-3 are the colour
    for_each_pattern_pixel([](int x, int y, uint8_t v) {
        // The bit mask opens one pixel of the byte, bit 7 being the leftmost. For x = 5 it is 04h,
        // and the port gets 0408h.
        pc::out16(0x3CE, uint16_t(0x08 | (0x80 >> (x & 7)) << 8));
        auto offset = uint16_t(y * 80 + x / 8);
        // The value read is not used. Bits closed by the mask are written from the latches, so
        // without this read the other seven pixels would get stale data.
        pc::read8(0xA000, offset);  // latches keep the neighbours
        pc::write8(0xA000, offset, uint8_t(v & 0x0F));
    });
    // The mode's attribute palette is not the identity: colour 6 maps to 14h and colours 8-15 to
    // 38h-3Fh.
    constexpr uint8_t palette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    expect_pattern(picture(), [&](uint8_t v) { return palette[v & 0x0F]; });
}

TEST(VgaPixelPlacement, CgaFourColourRowsInterleaveEvenAndOdd) {
    pc_in_mode(0x04);
    for_each_pattern_pixel([](int x, int y, uint8_t v) {
        // Odd rows lie 2000h above even ones, 80 bytes per pair of rows. Pixel (5, 3) is at 2000h
        // + 80 + 1 = 2051h.
        auto offset = uint16_t(0x2000 * (y & 1) + 80 * (y >> 1) + x / 4);
        // The leftmost of a byte's four pixels is in the top two bits; x = 5 gives a shift of 4.
        int shift = 6 - 2 * (x & 3);
        uint8_t b = pc::read8(0xB800, offset);
        // Replaces two bits and keeps the three neighbouring pixels of the byte.
        pc::write8(0xB800, offset, uint8_t((b & ~(3 << shift)) | ((v & 3) << shift)));
    });
    constexpr uint8_t palette[4] = {0x00, 0x13, 0x15, 0x17};
    expect_pattern(picture(), [&](uint8_t v) { return palette[v & 3]; });
}

// ---- misprogrammed registers ----

struct MisprogrammedCase {
    const char* name;
    std::function<void()> setup;  // runs after the planes are filled
    int width, height;
    // Called during the comparison, after setup, so it reads the planes as setup left them.
    std::function<uint8_t(int x, int y)> shown;
};

void PrintTo(const MisprogrammedCase& c, std::ostream* os) { *os << c.name; }

class VgaMisprogrammed : public ::testing::TestWithParam<MisprogrammedCase> {};

TEST_P(VgaMisprogrammed, ShowsWhatTheRegistersSay) {
    const MisprogrammedCase& c = GetParam();
    // Each case starts from a correct unchained mode and then changes registers, so a difference
    // in the picture comes from that change.
    unchained(200);
    fill_planes();
    c.setup();
    pc::Picture p = picture();
    ASSERT_EQ(p.width, c.width);
    ASSERT_EQ(p.height, c.height);
    int wrong = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.pixels[size_t(y) * size_t(p.width) + size_t(x)] != c.shown(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// x may run past 319: the address simply goes on into the next row, which the panning case needs
// for its last three pixels.
uint8_t unchained_pixel(int x, int y, uint32_t start = 0) {
    return plane_byte(x & 3, start + uint32_t(y * 80 + x / 4));
}

// Counts plane addresses of four pixels each, so one step moves the picture by four pixels and 80
// steps by one row.
void start_address(uint16_t address) {
    crtc(0x0C, uint8_t(address >> 8));
    crtc(0x0D, uint8_t(address));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VgaMisprogrammed,
    ::testing::Values(
        MisprogrammedCase{"ProgrammedRight", [] {}, 320, 200, [](int x, int y) { return unchained_pixel(x, y); }},
        MisprogrammedCase{"DoublewordLeftOnAfterUnchaining", [] { crtc(0x14, 0x40); }, 320, 200,
                          // Each fetch reads address 4 * MA: only every 4th byte shows.
                          [](int x, int y) {
                              // Doubleword mode shifts the address left by two and fills bits 0-1
                              // from bits 12-13: 1001h becomes 4005h.
                              uint32_t ma = uint32_t(y * 80 + x / 4) & 0xFFFF;
                              return plane_byte(x & 3, (ma << 2) | ((ma >> 12) & 3));
                          }},
        MisprogrammedCase{"StartAddressOneRowOn",
                          [] {
                              crtc(0x0C, 0x00);
                              crtc(0x0D, 80);
                          },
                          320, 200, [](int x, int y) { return unchained_pixel(x, y + 1); }},
        // The bulk row fetch: rows that end exactly at the planes'
        // end, rows that wrap there, a start on an odd byte, and the
        // pel panning that fetches one clock more.
        MisprogrammedCase{"LastRowEndsAtThePlanesEnd", [] { start_address(0x10000 - 200 * 80); }, 320, 200,
                          [](int x, int y) { return unchained_pixel(x, y, 0x10000 - 200 * 80); }},
        MisprogrammedCase{"RowsWrapAtThePlanesEnd", [] { start_address(0x10000 - 79); }, 320, 200,
                          [](int x, int y) { return unchained_pixel(x, y, 0x10000 - 79); }},
        MisprogrammedCase{"StartOnAnOddByte", [] { start_address(0x0101); }, 320, 200,
                          [](int x, int y) { return unchained_pixel(x, y, 0x0101); }},
        MisprogrammedCase{"PannedByThreePixels",
                          [] {
                              // Resets the attribute flip-flop, so that the next write to 3C0h is
                              // taken as an index.
                              pc::in8(0x3DA);
                              pc::out8(0x3C0, 0x33);  // 13h, the palette address source kept
                              // In 256-colour modes a pixel takes two panning steps, so 6 moves
                              // the picture by three.
                              pc::out8(0x3C0, 0x06);  // three 256-colour pixels
                          },
                          320, 200, [](int x, int y) { return unchained_pixel(x + 3, y); }},
        MisprogrammedCase{"OffsetDoubled", [] { crtc(0x13, 80); }, 320, 200,
                          [](int x, int y) { return plane_byte(x & 3, uint32_t(y * 160 + x / 4)); }},
        MisprogrammedCase{"DacMaskLowNibble", [] { pc::out8(0x3C6, 0x0F); }, 320, 200,
                          [](int x, int y) { return uint8_t(unchained_pixel(x, y) & 0x0F); }},
        MisprogrammedCase{"PaletteAddressSourceLeftZero",
                          [] {
                              pc::in8(0x3DA);
                              pc::out8(0x3C0, 0x11);  // overscan, and no bit 5
                              // While the palette address source is 0 the overscan colour replaces
                              // the picture, so every pixel is expected to be 05h.
                              pc::out8(0x3C0, 0x05);
                          },
                          320, 200, [](int, int) { return uint8_t(0x05); }},
        MisprogrammedCase{"ScreenOff", [] { seq(0x01, 0x21); }, 320, 200, [](int, int) { return uint8_t(0x00); }},
        MisprogrammedCase{"ProtectLeftOnFor480Lines",
                          [] {
                              // The 480-line timing without unlocking: 06h and 07h keep
                              // the 449-line frame, so display end (480) is never reached.
                              unchained(240, false);
                              // unchained has just installed a new machine, so the earlier fill is
                              // gone. The 449-line frame at two scan lines per row leaves 224
                              // whole rows.
                              fill_planes();
                          },
                          320, 224, [](int x, int y) { return unchained_pixel(x, y); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VgaMisprogrammed, ProtectedTimingKeepsTheFourHundredLineFrame) {
    unchained(240, false);
    // These are mode 13h's own values, a total of 1BFh = 447, plus 2 makes 449 lines. Bit 4 of 07h
    // stays writable under protection, but 3Eh and 1Fh both have it set, so nothing changes.
    EXPECT_EQ(pc::machine().vga.crtc[0x06], 0xBF);
    EXPECT_EQ(pc::machine().vga.crtc[0x07], 0x1F);
    EXPECT_NEAR(pc::refresh_rate(pc::machine()), 70.09, 0.01);
}

TEST(VgaPicture, PaletteIsTheDacInEightBits) {
    pc_in_mode(0x13);
    pc::out8(0x3C8, 0x40);
    // Six writes fill two entries, since the index advances after every third. The expected bytes
    // match v << 2 | v >> 4: 21 gives 85 and 32 gives 130.
    for (uint8_t v : {0, 21, 42, 63, 32, 1}) pc::out8(0x3C9, v);
    pc::Picture p = picture();
    EXPECT_EQ(p.palette[0x40], (pc::Rgb{0, 85, 170}));
    EXPECT_EQ(p.palette[0x41], (pc::Rgb{255, 130, 4}));
}

}  // namespace
