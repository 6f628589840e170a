// The FLIC writer: layout of what it writes, and its encoders checked
// against an independent decoder (ffmpeg), when one is installed.
#include <gtest/gtest.h>

#include <ostream>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "pc/picture.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "tools/demo_animation.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

using flicw::Bytes;

uint16_t word_at(const Bytes& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
// The cast comes before the shift because a uint16_t is promoted to int, where a high word of
// 8000h or more shifted left by 16 does not fit.
uint32_t long_at(const Bytes& b, size_t at) { return word_at(b, at) | (uint32_t(word_at(b, at + 2)) << 16); }

// File size, frame count and frame offsets are left unset, so the values checked are those the
// writer works out from the prefix and frames added.
TEST(FlicWriter, HeaderFieldsAndFrameOffsetsFollowTheContents) {
    flicw::FlicFile f;
    f.header.magic = flicw::flc_magic;
    f.header.width = 64;
    f.header.height = 48;
    // 100000 is 186A0h, so a speed field cut to one word would read back as 86A0h.
    f.header.speed = 100000;
    f.add_prefix(Bytes(10, 0xEE));
    f.add_frame(flicw::frame({flicw::black()}));
    f.add_frame(flicw::Frame{});
    f.add_ring_frame(flicw::Frame{});
    const Bytes b = f.bytes();

    EXPECT_EQ(long_at(b, 0), b.size());
    EXPECT_EQ(word_at(b, 4), 0xAF12);
    EXPECT_EQ(word_at(b, 6), 2) << "prefix and ring frame are not counted";
    EXPECT_EQ(word_at(b, 8), 64);
    EXPECT_EQ(word_at(b, 10), 48);
    EXPECT_EQ(long_at(b, 16), 100000u);
    EXPECT_EQ(long_at(b, 80), 128u + 16u) << "first frame after the 16-byte prefix";
    // The first frame takes 16 bytes of frame header and 6 for its BLACK chunk, which has no body,
    // so the empty second frame starts at 166.
    EXPECT_EQ(long_at(b, 84), 128u + 16u + 22u);
    // Prefix: size, type F100h, body.
    EXPECT_EQ(long_at(b, 128), 16u);
    EXPECT_EQ(word_at(b, 132), 0xF100);
    // First frame: size 16 + 6, type F1FAh, one chunk, BLACK chunk of size 6.
    EXPECT_EQ(long_at(b, 144), 22u);
    EXPECT_EQ(word_at(b, 148), 0xF1FA);
    EXPECT_EQ(word_at(b, 150), 1);
    EXPECT_EQ(long_at(b, 160), 6u);
    EXPECT_EQ(word_at(b, 164), 13);
}

// Fields set by hand win over computed ones even when they contradict the contents, so files with
// wrong sizes or counts can be built.
TEST(FlicWriter, FliSpeedIsAWordAndExplicitSizesAreWrittenAsGiven) {
    flicw::FlicFile f;
    f.header.magic = flicw::fli_magic;
    f.header.speed = 0x12345;  // only the low word belongs to an FLI header
    f.header.frames = 9;
    f.header.file_size = 7;
    flicw::Frame frame;
    frame.type = 0x1234;
    frame.size = 3;
    frame.chunk_count = 5;
    // The last argument is the size written in the chunk header: 2, although the chunk takes 6 + 2
    // = 8 bytes.
    frame.chunks.push_back(flicw::raw_chunk(31, {1, 2}, 2));
    f.add_frame(frame);
    const Bytes b = f.bytes();

    EXPECT_EQ(long_at(b, 0), 7u);
    EXPECT_EQ(word_at(b, 6), 9);
    EXPECT_EQ(word_at(b, 16), 0x2345);
    EXPECT_EQ(word_at(b, 18), 0);
    EXPECT_EQ(long_at(b, 80), 0u);
    EXPECT_EQ(long_at(b, 128), 3u);
    EXPECT_EQ(word_at(b, 132), 0x1234);
    EXPECT_EQ(word_at(b, 134), 5);
    EXPECT_EQ(long_at(b, 144), 2u);
    EXPECT_EQ(word_at(b, 148), 31);
    EXPECT_EQ(b.size(), 128u + 16u + 8u);
}

// A packet in this chunk works in pairs of pixels, so with an odd width the last column has no
// partner and gets a line word of its own: 8000h plus the pixel, here 804Dh. The row skip before
// it is FFFEh, or -2.
TEST(FlicWriter, OddWidthDeltaFlcSetsTheLastColumnWithItsOwnWord) {
    // 3 pixels wide, 3 rows; only row 2's last pixel changes.
    const Bytes prev(9, 0);
    Bytes next = prev;
    next[8] = 0x4D;
    const Bytes body = flicw::delta_flc(prev, next, 3, 3).body;
    const Bytes expected = {1,    0,     // one line
                            0xFE, 0xFF,  // skip 2 rows
                            0x4D, 0x80,  // last pixel 4Dh
                            0,    0};    // no packets
    EXPECT_EQ(body, expected);
}

// The packet's count is one byte and cannot hold 256, so 0 stands for it. The 772 bytes are a
// packet count word, the skip, the count and 256 colours of 3 bytes.
TEST(FlicWriter, ColorPacketsCountAFullPaletteAsZero) {
    std::vector<flicw::Rgb> pal(256, flicw::Rgb{1, 2, 3});
    const Bytes body = flicw::color_256_full(pal).body;
    ASSERT_EQ(body.size(), 2u + 2u + 768u);
    EXPECT_EQ(word_at(body, 0), 1);
    EXPECT_EQ(body[2], 0);  // skip
    EXPECT_EQ(body[3], 0);  // count 256
}

// ---- encoders against ffmpeg's decoder ----

struct Pattern {
    const char* name;
    uint16_t magic;
    int width, height;
};
void PrintTo(const Pattern& c, std::ostream* os) { *os << c.name; }

// Builds a repeatable picture that mixes what a run-length encoder must handle. Outside the flat
// rows, one in three blocks of 40 columns is noise: with seed 1 that is columns 80 to 119, where
// neighbours differ by 7 and never form a run. A picture 8 wide lies in block 0 and gets no noise
// with the seeds used here.
Bytes picture(int width, int height, int seed) {
    Bytes p(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t v;
            if (y % 5 == 0)
                v = uint8_t(seed);  // long runs
            else if ((x / 40 + seed) % 3 == 0)
                v = uint8_t(x * 7 + y);  // noise
            else
                v = uint8_t((x / 3 + y + seed) & 0x0F);  // short runs
            p[size_t(y) * width + x] = v;
        }
    return p;
}

// Changes a few scattered pixels and a block; leaves wide stretches alone
// so that skips above 255 occur on wide frames.
Bytes changed(const Bytes& from, int width, int height, int seed) {
    Bytes p = from;
    // Seed 2 starts at column 5 and seed 3 at column 4. The step of 290 leaves 289 pixels between
    // hits, more than one skip byte can express. XOR with a nonzero value is sure to change the
    // pixel.
    for (int y = 1; y < height; y += 3)
        for (int x = (seed * 13) % 7; x < width; x += 290) p[size_t(y) * width + x] ^= 0x5A;
    // At 320x200 this fills rows 66 to 99, columns 4 to 79, with one value. At 8x2 the column
    // range is empty, so one pixel changed above is the whole difference.
    for (int y = height / 3; y < height / 2; ++y)
        for (int x = 4; x < width / 4; ++x) p[size_t(y) * width + x] = uint8_t(seed + 100);
    return p;
}

class EncodersAgainstFfmpeg : public ::testing::TestWithParam<Pattern> {};

// Puts five frames in one file: a run-length one, two deltas, an uncompressed copy and a black
// one. The indices ffmpeg reads back must equal the originals.
TEST_P(EncodersAgainstFfmpeg, EveryFrameDecodesToItsPixels) {
    if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ffmpeg not installed";
    const Pattern& pat = GetParam();
    const int w = pat.width, h = pat.height;
    const bool fli = pat.magic == flicw::fli_magic;

    std::vector<Bytes> frames;
    frames.push_back(picture(w, h, 1));
    frames.push_back(changed(frames.back(), w, h, 2));
    frames.push_back(changed(frames.back(), w, h, 3));
    frames.push_back(picture(w, h, 4));
    // Zeros, because the BLACK chunk that encodes this frame sets the whole picture to index 0.
    frames.push_back(Bytes(size_t(w) * h, 0));

    std::vector<flicw::Rgb> pal(256);
    // Components stay within 0 to 63, the range of a COLOR_64 chunk, so one palette serves both
    // formats; entry 255 is {63, 0, 59}.
    for (int i = 0; i < 256; ++i) pal[i] = {uint8_t(i / 4), uint8_t(63 - i / 4), uint8_t((i * 5) & 63)};
    flicw::FlicFile f;
    f.header.magic = pat.magic;
    f.header.width = uint16_t(w);
    f.header.height = uint16_t(h);
    // FLI counts in 1/70 s and FLC in milliseconds; 5/70 s is about 71 ms.
    f.header.speed = fli ? 5 : 70;
    f.add_frame(
        flicw::frame({fli ? flicw::color_64_full(pal) : flicw::color_256_full(pal), flicw::byte_run(frames[0], w, h)}));
    // Each delta builds on the picture before it, so these must follow frame 0 in this order.
    for (int i = 1; i <= 2; ++i)
        f.add_frame(flicw::frame({fli ? flicw::delta_fli(frames[i - 1], frames[i], w, h)
                                      : flicw::delta_flc(frames[i - 1], frames[i], w, h)}));
    f.add_frame(flicw::frame({flicw::fli_copy(frames[3])}));
    f.add_frame(flicw::frame({flicw::black()}));

    fixture::TempDir dir;
    const std::string in = dir.file(fli ? "t.fli" : "t.flc").string();
    const std::string out = dir.file("out.raw").string();
    f.write(in);
    // pal8 output keeps the colour indices, so pixels compare directly, without going through the
    // palette.
    const std::string cmd = "ffmpeg -v error -i '" + in + "' -f rawvideo -pix_fmt pal8 -y '" + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream raw(out, std::ios::binary);
    const Bytes decoded((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    ASSERT_EQ(decoded.size() % frames.size(), 0u);
    const size_t stride = decoded.size() / frames.size();  // pixels, then the palette
    for (size_t i = 0; i < frames.size(); ++i) {
        const Bytes got(decoded.begin() + long(i * stride), decoded.begin() + long(i * stride + frames[i].size()));
        EXPECT_TRUE(got == frames[i]) << pat.name << ": frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EncodersAgainstFfmpeg,
                         ::testing::Values(Pattern{"flc_320x200", flicw::flc_magic, 320, 200},
                                           Pattern{"fli_320x200", flicw::fli_magic, 320, 200},
                                           Pattern{"flc_640x40", flicw::flc_magic, 640, 40},
                                           Pattern{"fli_640x40", flicw::fli_magic, 640, 40},
                                           Pattern{"flc_8x2", flicw::flc_magic, 8, 2}),
                         [](const ::testing::TestParamInfo<Pattern>& info) { return std::string(info.param.name); });

// The demo's ball, as the program shows it at a few frame ends of the
// first scene (one ball, never at an edge there): 320x200 fills a 4:3
// screen, each pixel 1.2 times taller than wide, so a ball that looks
// round is 1.2 times wider than tall in pixels. It was once a circle of
// pixels, 20% too tall on the screen.
TEST(DemoAnimation, BallIsRoundOnTheFourByThreeScreen) {
    for (const flicw::Bytes& demo : {flicw::make_demo_flc(), flicw::make_demo_fli()}) {
        for (uint32_t poll : {1u, 40u, 100u}) {
            fixture::RunSetup setup;
            setup.flic = demo;
            setup.args = {"ANIM.FLC", "0"};
            setup.record_trace = false;
            setup.stop_at_poll = poll + 1;
            pc::Picture picture;
            uint32_t polls = 0;
            setup.on_service = [&](pc::Machine& m, pc::Service service) {
                // The && keeps polls from advancing on other services, and the equality takes the
                // picture once, at the wanted poll.
                if (service == pc::Service::keyboard_check && ++polls == poll) pc::render_picture(m, picture);
            };
            fixture::run(setup);
            ASSERT_EQ(picture.width, 320);
            // Starts as an inside-out box: if no pixel is in the ball's range, right stays below
            // left and the check after the scan reports it.
            int left = 320, right = -1, top = 200, bottom = -1;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x) {
                    if (picture.pixels[size_t(y * 320 + x)] < 224) continue;  // the ball's shades: 224 on
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            ASSERT_GE(right, left) << "no ball at frame end " << poll;
            // Both edges are inclusive, hence the + 1. A box 48 wide and 40 tall gives 48 / 48 =
            // 1.0, while 40 x 40 gives 0.83 and fails; at 40 tall the tolerance admits widths 47
            // to 49.
            const double shown_ratio = double(right - left + 1) / (1.2 * (bottom - top + 1));
            EXPECT_NEAR(shown_ratio, 1.0, 0.04)
                << "frame end " << poll << ": " << right - left + 1 << " x " << bottom - top + 1 << " pixels";
        }
    }
}

}  // namespace
