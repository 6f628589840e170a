// Real animations written by other tools play to their end, and every
// frame shown equals, index for index, the frame an independent decoder
// (ffmpeg, or Pillow for the files ffmpeg refuses) makes of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flic/flic_format.h"
#include "pc/machine.h"
#include "pc/picture.h"
#include "support/run_fixture.h"
#include "support/sample_files.h"
#include "support/test_name.h"

namespace {

// One file below the samples' real directory and the decoder that supplies its reference frames. A
// file with pillow set is never handed to ffmpeg.
struct Sample {
    std::string name;
    bool pillow;  // ffmpeg refuses it
};

// What one run of the player showed. frames and palettes grow together, so entry i of both belongs
// to the same frame end. status starts at -1, so a result that was never filled in cannot pass for
// exit status 0.
struct Played {
    int status = -1;
    bool cut_off = false;
    std::vector<std::vector<uint8_t>> frames;  // the frame area at each frame end
    std::vector<std::array<pc::Rgb, 256>> palettes;
};

// Reads a little-endian word, the byte order of FLIC header fields: bytes 40h 01h give 0140h =
// 320. There is no bounds check, so the caller first makes sure the file is long enough.
uint16_t le16(const flicw::Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Runs the player on the file and takes a picture of the display at each keyboard check, which
// serves here as the mark of a frame end. width and height must fit inside the rendered picture,
// because the row copies below are not clipped; the test limits them to 320x200 first.
Played play(const flicw::Bytes& file, int width, int height) {
    Played played;
    fixture::RunSetup setup;
    setup.flic = file;
    setup.record_trace = false;
    // A bound on the run, so that a player that never finishes cannot hang the test. The test
    // expects cut_off to be false.
    setup.stop_at_service = 20'000'000;
    // The callback holds references to played, width and height. That works because fixture::run
    // is called, and returns, before this function does.
    setup.on_service = [&](pc::Machine& m, pc::Service s) {
        if (s != pc::Service::keyboard_check) return;
        pc::Picture p;
        pc::render_picture(m, p);
        std::vector<uint8_t> area;
        // Row by row, since the picture can be wider than the compared area: rows start p.width
        // apart, but only width pixels of each are kept.
        for (int y = 0; y < height; ++y)
            area.insert(area.end(), p.pixels.begin() + y * p.width, p.pixels.begin() + y * p.width + width);
        // Both vectors get their entry in the same call, which keeps their indices in step.
        played.frames.push_back(std::move(area));
        played.palettes.push_back(p.palette);
    };
    fixture::RunResult r = fixture::run(setup);
    played.status = r.status;
    played.cut_off = r.cut_off;
    return played;
}

class RealSample : public ::testing::TestWithParam<Sample> {};

TEST_P(RealSample, EveryFrameMatchesAnIndependentDecoder) {
    FLICPLAY_NEED_SAMPLES();
    const Sample& sample = GetParam();
    const std::string path = fixture::shared_samples_dir() + "/real/" + sample.name;
    const flicw::Bytes file = fixture::read_file(path);
    // The header fields read next lie within the first 128 bytes, so the assertion must come
    // before them.
    ASSERT_GE(file.size(), 128u) << path;
    const int file_width = le16(file, 8), file_height = le16(file, 10);
    const uint16_t frame_count = le16(file, 6);

    // Decodes at the file's full size, not the clipped one. An empty result means the tool could
    // not be used, and the test is then skipped, not failed.
    auto reference = sample.pillow ? fixture::pillow_frames(path, file_width, file_height)
                                   : fixture::ffmpeg_frames(path, file_width, file_height);
    if (!reference) GTEST_SKIP() << (sample.pillow ? "Pillow" : "ffmpeg") << " is not available";

    // Mode 20 shows 320x200 whatever the file's size; compare the frame area.
    const int width = std::min(file_width, 320), height = std::min(file_height, 200);
    Played played = play(file, width, height);
    EXPECT_EQ(played.status, 0);
    EXPECT_FALSE(played.cut_off);

    // The player walks the header's frame count of frame-level chunks; a
    // prefix chunk is one of them but shows nothing new. The reference also
    // decodes the ring frame, which one pass never reaches.
    const std::vector<uint16_t> types = fixture::frame_level_types(file, frame_count);
    // Fatal on purpose: the loop indexes types with the number of the shown frame, so the two
    // lengths must agree.
    ASSERT_EQ(played.frames.size(), types.size());
    size_t compared = 0;
    // Counts reference frames only. It falls behind shown by one for each prefix chunk passed:
    // with a prefix first, shown frame 1 is compared with reference frame 0.
    size_t reference_index = 0;
    for (size_t shown = 0; shown < played.frames.size(); ++shown) {
        if (types[shown] == prefix_type) continue;
        ASSERT_LT(reference_index, reference->size());
        const fixture::DecodedFrame& want = (*reference)[reference_index++];
        std::vector<uint8_t> area;
        // Reference rows are file_width apart, while the shown area is packed at width. Both areas
        // end up width * height long, which the three-iterator mismatch below relies on.
        for (int y = 0; y < height; ++y)
            area.insert(area.end(), want.indices.begin() + y * file_width,
                        want.indices.begin() + y * file_width + width);
        const std::vector<uint8_t>& got = played.frames[shown];
        auto diff = std::mismatch(got.begin(), got.end(), area.begin());
        if (diff.first != got.end()) {
            // Turns the index back into a position: at width 320, index 650 is x = 10, y = 2.
            const size_t at = diff.first - got.begin();
            ADD_FAILURE() << sample.name << " frame " << reference_index - 1 << ": first difference at (" << at % width
                          << ", " << at / width << "): shown " << int(*diff.first) << ", reference "
                          << int(*diff.second);
            // One report per file is enough. FLIC frames are mostly stored as changes to the frame
            // before, so a wrong pixel would turn up again in those that follow.
            break;
        }
        // Colours of the indices in use agree within the 6-bit DAC's precision.
        std::vector<bool> used(256);
        // Only colours that appear in this frame are compared; the two decoders may disagree on
        // entries no pixel uses.
        for (uint8_t i : got) used[i] = true;
        for (int i = 0; i < 256; ++i) {
            if (!used[i]) continue;
            const pc::Rgb& c = played.palettes[shown][i];
            const uint8_t* w = &want.rgb[3 * i];
            // The limit is on the sum of the three channels. One 6-bit step is 4 in 8 bits: white
            // as 252 against 255 in every channel gives 3 + 3 + 3 = 9 and passes, while a full
            // step in all three gives 12 and fails.
            EXPECT_LE(std::abs(c.r - w[0]) + std::abs(c.g - w[1]) + std::abs(c.b - w[2]), 9)
                << sample.name << " frame " << reference_index - 1 << " colour " << i;
        }
        ++compared;
    }
    std::printf("[ compared ] %s: %zu frames of %zu shown (%zu decoded by the reference)\n", sample.name.c_str(),
                compared, played.frames.size(), reference->size());
    // Without this, a file whose frames were all skipped as prefix chunks would pass with nothing
    // compared.
    EXPECT_GT(compared, 0u);
}

// The names listed here are repeated in EveryRealFileIsCovered below; a new sample has to be added
// to both.
INSTANTIATE_TEST_SUITE_P(Shared, RealSample,
                         ::testing::Values(Sample{"pillow_2422.flc", false}, Sample{"pillow_a.fli", false},
                                           Sample{"pillow_hopper.fli", true},
                                           Sample{"pillow_hopper_palette_chunk_second.fli", true}),
                         [](const auto& info) { return fixture::test_name(info.param.name); });

// Walks the sample directory and fails for a file that has no entry in the list above, so a sample
// cannot be dropped in and silently go untested.
TEST(RealSamples, EveryRealFileIsCovered) {
    FLICPLAY_NEED_SAMPLES();
    for (const std::string& path : fixture::files_under(fixture::shared_samples_dir() + "/real")) {
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_TRUE(name == "pillow_2422.flc" || name == "pillow_a.fli" || name == "pillow_hopper.fli" ||
                    name == "pillow_hopper_palette_chunk_second.fli")
            << name << " has no comparison";
    }
}

}  // namespace
