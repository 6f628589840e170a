// What a GIF frame stores over the one before: the rectangle of the
// pixels that changed colour, the kept ones inside it transparent, and
// colours of its own only when a changed pixel needs them. Each case is
// written and read back as a browser draws it, so a wrong rectangle, a
// transparent index a changed pixel uses, or a missing colour table shows
// as a wrong screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "host/formats/gif_frame_plan.h"
#include "host/formats/gif_writer.h"
#include "support/gif_read.h"
#include "support/temp_dir.h"

namespace {

using fixture::colours_of;

// 16x12, a pattern over the indices 0-99, each index its own colour.
pc::Picture pattern() {
    pc::Picture p;
    p.width = 16;
    p.height = 12;
    for (int i = 0; i < p.width * p.height; ++i) p.pixels.push_back(uint8_t((i * 5) % 100));
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    return p;
}

uint8_t& at(pc::Picture& p, int x, int y) { return p.pixels[size_t(y * p.width + x)]; }

struct PlanCase {
    const char* name;
    // The pictures in the order shown; the last frame is checked.
    std::function<std::vector<pc::Picture>()> pictures;
    std::vector<int> rectangle;  // left, top, width, height
    bool transparent;
    bool own_colours;
};

class GifFramePlanTest : public testing::TestWithParam<PlanCase> {};

TEST_P(GifFramePlanTest, StoresWhatChangedAndTheScreensComeOutRight) {
    const PlanCase& c = GetParam();
    const std::vector<pc::Picture> pictures = c.pictures();
    fixture::TempDir dir;
    const std::filesystem::path path = dir.file("plan.gif");
    host::GifWriter writer(path);
    for (const pc::Picture& p : pictures) ASSERT_TRUE(writer.add(p, 10));
    std::string error;
    ASSERT_TRUE(writer.finish(error)) << error;

    const fixture::ReadGif gif = fixture::read_gif(path);
    ASSERT_EQ(gif.frames.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(gif.frames[i].screen, colours_of(pictures[i])) << "screen after frame " << i;
    const fixture::ReadGifFrame& last = gif.frames.back();
    EXPECT_EQ((std::vector<int>{last.left, last.top, last.width, last.height}), c.rectangle);
    EXPECT_EQ(last.transparent >= 0, c.transparent);
    EXPECT_EQ(last.own_colours, c.own_colours);
}

INSTANTIATE_TEST_SUITE_P(Changes, GifFramePlanTest,
                         testing::Values(PlanCase{"two_pixels",
                                                  [] {
                                                      pc::Picture a = pattern(), b = a;
                                                      at(b, 3, 2) = 200;
                                                      at(b, 9, 7) = 201;
                                                      return std::vector{a, b};
                                                  },
                                                  {3, 2, 7, 6},
                                                  true,
                                                  false},
                                         // Index 0 stands at every 20th pixel: (0,0), (4,1), ... (12,11).
                                         PlanCase{"recoloured_index_recolours_only_its_pixels",
                                                  [] {
                                                      pc::Picture a = pattern(), b = a;
                                                      b.palette[0] = {1, 2, 3};
                                                      return std::vector{a, b};
                                                  },
                                                  {0, 0, 13, 12},
                                                  true,
                                                  true},
                                         PlanCase{"colours_back_to_the_first_need_none_of_their_own",
                                                  [] {
                                                      pc::Picture a = pattern(), b = a, c = a;
                                                      b.palette[0] = {1, 2, 3};
                                                      at(c, 1, 1) = 250;
                                                      return std::vector{a, b, c};
                                                  },
                                                  {0, 0, 13, 12},
                                                  true,
                                                  false},
                                         // A new colour on an index no changed pixel uses needs no table.
                                         PlanCase{"unused_index_recoloured_while_pixels_change",
                                                  [] {
                                                      pc::Picture a = pattern(), b = a;
                                                      b.palette[255] = {9, 9, 9};
                                                      at(b, 5, 5) = 120;
                                                      return std::vector{a, b};
                                                  },
                                                  {5, 5, 1, 1},
                                                  true,
                                                  false},
                                         // Another index of the same colour: the screen did not change.
                                         PlanCase{"same_colour_under_another_index",
                                                  [] {
                                                      pc::Picture a = pattern(), b = a;
                                                      a.palette[150] = a.palette[at(a, 6, 6)];
                                                      b.palette = a.palette;
                                                      at(b, 6, 6) = 150;
                                                      return std::vector{a, b};
                                                  },
                                                  {0, 0, 1, 1},
                                                  true,
                                                  false},
                                         // The palette turns by one entry and the pixels with it, as a
                                         // colour cycle written both ways would: nothing changes colour.
                                         PlanCase{"palette_and_pixels_turned_together",
                                                  [] {
                                                      pc::Picture a = pattern(), b = a;
                                                      for (size_t i = 0; i < 256; ++i)
                                                          b.palette[(i + 1) % 256] = a.palette[i];
                                                      for (uint8_t& v : b.pixels) v = uint8_t(v + 1);
                                                      return std::vector{a, b};
                                                  },
                                                  {0, 0, 1, 1},
                                                  true,
                                                  false},
                                         PlanCase{"nothing_changed",
                                                  [] {
                                                      pc::Picture a = pattern();
                                                      return std::vector{a, a};
                                                  },
                                                  {0, 0, 1, 1},
                                                  true,
                                                  false},
                                         // Every index for a changed pixel leaves none to be transparent:
                                         // the rectangle is stored whole, the kept pixels under their own.
                                         PlanCase{"every_index_in_use",
                                                  [] {
                                                      // 17x16: index y*16+x on the left 16 columns, each a
                                                      // new colour; the last column keeps index 5 but for
                                                      // its bottom pixel, whose colour changes.
                                                      pc::Picture a, b;
                                                      a.width = b.width = 17;
                                                      a.height = b.height = 16;
                                                      for (int i = 0; i < 256; ++i)
                                                          b.palette[size_t(i)] = {uint8_t(i), 0, 0};
                                                      a.palette = b.palette;
                                                      a.palette[0] = {7, 7, 7};
                                                      for (int y = 0; y < 16; ++y) {
                                                          for (int x = 0; x < 17; ++x) {
                                                              a.pixels.push_back(x < 16 || y == 15 ? 0 : 5);
                                                              b.pixels.push_back(x < 16    ? uint8_t(y * 16 + x)
                                                                                 : y == 15 ? 0
                                                                                           : 5);
                                                          }
                                                      }
                                                      return std::vector{a, b};
                                                  },
                                                  {0, 0, 17, 16},
                                                  false,
                                                  true}),
                         [](const testing::TestParamInfo<PlanCase>& info) { return std::string(info.param.name); });

struct LoopCase {
    const char* name;
    int loop;
    std::optional<int> in_file;
};

class GifLoopTest : public testing::TestWithParam<LoopCase> {};

// ffmpeg's -loop numbers: -1 writes no repeat count (the GIF plays once),
// 0 repeats for ever, N repeats N times.
TEST_P(GifLoopTest, RepeatCountAsFfmpegWritesIt) {
    fixture::TempDir dir;
    const std::filesystem::path path = dir.file("loop.gif");
    host::GifWriter writer(path, GetParam().loop);
    pc::Picture a = pattern(), b = a;
    at(b, 0, 0) = 99;
    ASSERT_TRUE(writer.add(a, 10));
    ASSERT_TRUE(writer.add(b, 10));
    std::string error;
    ASSERT_TRUE(writer.finish(error)) << error;
    const fixture::ReadGif gif = fixture::read_gif(path);
    EXPECT_EQ(gif.loop, GetParam().in_file);
    EXPECT_EQ(gif.frames.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Counts, GifLoopTest,
                         testing::Values(LoopCase{"none", -1, std::nullopt}, LoopCase{"for_ever", 0, 0},
                                         LoopCase{"three_times", 3, 3}, LoopCase{"most", 65535, 65535}),
                         [](const testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

// The rectangle's edges are found eight pixels at a time where the
// palette stayed: a change at every place of a row, in rows of every
// length around those eight, must be found, and an index changed to
// another of the same colour must not count.
TEST(GifFrameDiffEdges, FoundAtEveryPlaceOfTheRow) {
    for (int w : {1, 2, 7, 8, 9, 15, 16, 17, 31, 33}) {
        pc::Picture a;
        a.width = w;
        a.height = 3;
        for (int i = 0; i < w * 3; ++i) a.pixels.push_back(uint8_t(i % 50));
        for (int i = 0; i < 256; ++i) a.palette[size_t(i)] = {uint8_t(i % 100), uint8_t(i / 100 == 1 ? 0 : i), 0};
        // Index v + 100 shows v's colour, for the pixels' indices v below 50.
        for (int v = 0; v < 50; ++v) a.palette[size_t(v + 100)] = a.palette[size_t(v)];
        for (int x = 0; x < w; ++x) {
            for (int second : {-1, 0, w - 1}) {
                pc::Picture b = a;
                at(b, x, 1) = 99;
                if (second >= 0) at(b, second, 1) = 98;
                const int left = second >= 0 ? std::min(x, second) : x;
                const int right = second >= 0 ? std::max(x, second) : x;
                const host::GifFramePlan plan = host::GifFrameDiff(a, b, a.palette).plan();
                EXPECT_EQ((std::vector<int>{plan.left, plan.top, plan.width, plan.height}),
                          (std::vector<int>{left, 1, right - left + 1, 1}))
                    << "width " << w << ", changes at " << x << " and " << second;
            }
            pc::Picture recoloured = a;
            for (int other = x; other < w; other += 3) at(recoloured, other, 1) = uint8_t(at(a, other, 1) + 100);
            const host::GifFramePlan same = host::GifFrameDiff(a, recoloured, a.palette).plan();
            EXPECT_EQ((std::vector<int>{same.left, same.top, same.width, same.height}), (std::vector<int>{0, 0, 1, 1}))
                << "width " << w << ", indices of the same colour from " << x;
        }
    }
}

// Frames encoded on workers (the large ones) and on the caller's thread
// (the small ones, when none is in hand) must make the very file one
// thread makes: the frames' blocks in order, whatever thread encoded them.
class GifWriterWorkers : public testing::TestWithParam<unsigned> {};

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_P(GifWriterWorkers, WriteTheFileOneThreadWrites) {
    // 96x80: a whole new picture is worth a worker, a few pixels are not.
    std::vector<pc::Picture> pictures;
    pc::Picture p;
    p.width = 96;
    p.height = 80;
    p.pixels.assign(size_t(p.width * p.height), 0);
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)};
    uint32_t x = 7;
    const auto next = [&x] { return x = x * 1103515245u + 12345u, uint8_t(x >> 16); };
    for (int frame = 0; frame < 60; ++frame) {
        if (frame % 7 == 0) {
            for (uint8_t& pixel : p.pixels) pixel = next();  // all of it
        } else if (frame % 11 == 5) {
            p.palette[next()] = {next(), next(), next()};  // a colour, and the pixels that show it
        } else {
            for (int n = 0; n < 3; ++n) p.pixels[next() % p.pixels.size()] = next();  // a few pixels
        }
        pictures.push_back(p);
    }
    fixture::TempDir dir;
    const auto write = [&](const std::string& name, unsigned workers) {
        const std::filesystem::path path = dir.file(name);
        host::GifWriter writer(path, 0, workers);
        for (size_t i = 0; i < pictures.size(); ++i) {
            // Now and then longer than a frame's delay can say: the picture again.
            EXPECT_TRUE(writer.add(pictures[i], i % 13 == 3 ? 70000 : 4 + i % 5));
        }
        std::string error;
        EXPECT_TRUE(writer.finish(error)) << error;
        return file_bytes(path);
    };
    const std::string alone = write("alone.gif", 0);
    ASSERT_FALSE(alone.empty());
    EXPECT_EQ(write("workers.gif", GetParam()), alone);
}

INSTANTIATE_TEST_SUITE_P(Workers, GifWriterWorkers, testing::Values(1u, 3u, 6u),
                         [](const testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param) + "_workers";
                         });

}  // namespace
