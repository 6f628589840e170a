// --output-scale and --output-aspect: integer pixel blocks and rows (or
// columns) repeated to 4:3, with no colour made up; the hashes stay those
// of the PC's own picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/formats/picture_scaling.h"
#include "support/binary_run.h"
#include "support/gif_read.h"
#include "support/png_read.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

struct ShapeCase {
    const char* name;
    host::OutputShape shape;
    int width, height;          // the PC's picture
    int out_width, out_height;  // the output's
};

class OutputShapeTest : public testing::TestWithParam<ShapeCase> {};

// Whether each output row (or column) stands for the source row after the
// one before it or repeats it, starting at the first and ending at the
// last: read back from pictures whose index is the row (column) number.
void expect_in_order(const std::vector<int>& sources, int count, int most_repeats, const char* what) {
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.front(), 0) << what;
    int run = 1;
    for (size_t i = 1; i < sources.size(); ++i) {
        const int step = (sources[i] - sources[i - 1] + 256) % 256;
        ASSERT_TRUE(step == 0 || step == 1)
            << what << " " << i << " follows " << sources[i - 1] << " with " << sources[i];
        run = step == 0 ? run + 1 : 1;
        EXPECT_LE(run, most_repeats) << what << " " << i;
    }
    EXPECT_EQ(sources.back(), (count - 1) % 256) << what;
}

TEST_P(OutputShapeTest, EveryRowAndColumnInOrderInTheOutputsSize) {
    const ShapeCase& c = GetParam();
    pc::Picture rows, columns;
    for (pc::Picture* p : {&rows, &columns}) {
        p->width = c.width;
        p->height = c.height;
        for (int i = 0; i < 256; ++i) p->palette[size_t(i)] = {uint8_t(i), 1, 2};
    }
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            rows.pixels.push_back(uint8_t(y));
            columns.pixels.push_back(uint8_t(x));
        }
    }
    host::OutputPictures by_rows(c.shape), by_columns(c.shape);
    const pc::Picture& r = by_rows.scaled(rows);
    const pc::Picture& k = by_columns.scaled(columns);
    ASSERT_EQ(r.width, c.out_width);
    ASSERT_EQ(r.height, c.out_height);
    EXPECT_EQ(r.palette, rows.palette);
    if (c.shape.unchanged()) {
        EXPECT_EQ(&r, &rows);  // no copy
    }

    // A row (column) is repeated at most `scale` times as often as the
    // stretch to 4:3, rounded up.
    const int n = c.shape.scale;
    const int most_rows = n * ((c.out_height / n + c.height - 1) / c.height);
    const int most_columns = n * ((c.out_width / n + c.width - 1) / c.width);
    std::vector<int> row_sources, column_sources;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 1; x < r.width; ++x) ASSERT_EQ(r.pixels[size_t(y * r.width + x)], r.pixels[size_t(y * r.width)]);
        row_sources.push_back(r.pixels[size_t(y * r.width)]);
    }
    for (int x = 0; x < k.width; ++x) column_sources.push_back(k.pixels[size_t(x)]);
    expect_in_order(row_sources, c.height, most_rows, "row");
    expect_in_order(column_sources, c.width, most_columns, "column");
    if (!c.shape.crt) {
        // Square blocks: every row and column exactly `scale` times.
        for (size_t y = 0; y < row_sources.size(); ++y) EXPECT_EQ(row_sources[y], int(y) / c.shape.scale % 256);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, OutputShapeTest,
                         testing::Values(ShapeCase{"unchanged", {1, false}, 320, 200, 320, 200},
                                         ShapeCase{"doubled", {2, false}, 320, 200, 640, 400},
                                         ShapeCase{"crt_320x200_rows_to_240", {1, true}, 320, 200, 320, 240},
                                         ShapeCase{"crt_and_tripled", {3, true}, 320, 200, 960, 720},
                                         ShapeCase{"crt_already_4_3", {1, true}, 640, 480, 640, 480},
                                         ShapeCase{"crt_hercules_720x348", {1, true}, 720, 348, 720, 540},
                                         ShapeCase{"crt_text_640x200", {1, true}, 640, 200, 640, 480},
                                         // Taller than 4:3: columns repeated, no row lost.
                                         ShapeCase{"crt_tall_320x400_columns", {1, true}, 320, 400, 533, 400}),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// 320x200 to 320x240 repeats one row in six: rows 0, 0, 1, 2, 3, 4, 5, 5, ...
TEST(OutputShape, Crt320x200RepeatsEveryFifthRow) {
    pc::Picture p;
    p.width = 320;
    p.height = 200;
    for (int i = 0; i < 320 * 200; ++i) p.pixels.push_back(uint8_t(i / 320));
    host::OutputPictures shaper({1, true});
    const pc::Picture& out = shaper.scaled(p);
    ASSERT_EQ(out.height, 240);
    std::vector<uint8_t> first_rows;
    for (int y = 0; y < 13; ++y) first_rows.push_back(out.pixels[size_t(y * 320)]);
    EXPECT_EQ(first_rows, (std::vector<uint8_t>{0, 0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10}));
}

// A run with every picture output in 2x CRT shape: the GIF, the frames and
// the snapshot are 640x480 and show the same; the hashes are those of the
// run without the options, of the PC's 320x200.
TEST(OutputShape, ReachesTheGifAndPngOutputsButNotTheHashes) {
    fixture::TempDir dir;
    flicw::FlicFile file;
    file.header.magic = flicw::flc_magic;
    file.header.speed = 60;
    flicw::Bytes pixels(320 * 200);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 200 / 10);
    std::vector<flicw::Rgb> palette(256);
    for (size_t i = 0; i < 256; ++i) palette[i] = {uint8_t(i * 10), uint8_t(255 - i), 40};
    file.add_frame(flicw::frame({flicw::color_256_full(palette), flicw::byte_run(pixels, 320, 200)}));
    file.add_frame(flicw::frame({flicw::black()}));
    file.write(dir.file("A.FLC").string());
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    const std::string common = "--display=none --clock=virtual --quiet --hash=";
    const fixture::BinaryRun shaped =
        fixture::run_binary(dir.path(), common +
                                            "shaped.md5 --output-scale=2 --output-aspect=crt --record=a.gif "
                                            "--frames=frames --snapshot=last.png A.FLC 1");
    ASSERT_EQ(shaped.status, 0) << shaped.err;
    const fixture::BinaryRun plain = fixture::run_binary(dir.path(), common + "plain.md5 A.FLC 1");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(fixture::read_file(dir.file("shaped.md5").string()), fixture::read_file(dir.file("plain.md5").string()));

    const fixture::ReadGif gif = fixture::read_gif(dir.file("a.gif"));
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    const auto first = fixture::read_indexed_png(dir.file("frames/00001.png").string());
    const auto last = fixture::read_indexed_png(dir.file("last.png").string());
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->width, 640);
    EXPECT_EQ(first->height, 480);
    EXPECT_EQ(last->width, 640);
    ASSERT_FALSE(gif.frames.empty());
    EXPECT_EQ(gif.frames[0].screen, fixture::colours_of(*first));
}

}  // namespace
