// Broken and fuzzed files: the shared malformed samples and the fuzz
// regression fixtures of tests/data (each named for the fault it showed).
// Every one ends by itself with exit status 0, after one pass and after
// three, the animation closed, and no pass making more service calls than
// the bound of fuzz/BOUND.md allows for the file. Where the file's bytes
// fix the picture (what the end-of-data value FFh makes of a cut-off chunk,
// say), playback leaves exactly that picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "flic/frame_time.h"
#include "host/info/flic_header_fields.h"
#include "fuzz/pass_bound.h"
#include "pc/machine.h"
#include "support/run_fixture.h"
#include "support/sample_files.h"
#include "support/test_name.h"

namespace {

namespace fs = std::filesystem;

struct MalformedRun {
    std::string path;
    std::string count;
    std::string name;  // for the test's name
};

void PrintTo(const MalformedRun& run, std::ostream* os) { *os << run.name; }

std::string malformed_dir() { return fixture::shared_samples_dir() + "/malformed"; }

std::vector<MalformedRun> all_runs() {
    std::vector<MalformedRun> runs;
    auto add = [&](const std::string& dir, const std::string& prefix) {
        for (const std::string& path : fixture::files_under(dir))
            for (const char* count : {"1", "3"})
                runs.push_back({path, count, prefix + fs::relative(path, dir).string() + "_count" + count});
    };
    add(malformed_dir(), "");
    add(FLICPLAY_TEST_DATA, "fuzz_");
    return runs;
}

// What the display holds when the player closes the animation, before the
// display mode is restored.
struct Shown {
    std::vector<uint8_t> page;  // 320 x 200 indices
    std::array<std::array<uint8_t, 3>, 256> dac{};
};

struct Watched {
    fixture::RunResult result;
    uint64_t most_calls_in_a_pass = 0;
    Shown shown;
    bool closed = false;
};

Watched run_watched(const flicw::Bytes& file, const std::string& count) {
    Watched w;
    fixture::RunSetup setup;
    setup.flic = file;
    setup.args = {"ANIM.FLC", count};
    setup.record_trace = false;
    setup.stop_at_service = 20'000'000;
    int opens = 0, closes = 0;
    uint64_t calls = 0;
    setup.on_service = [&](pc::Machine& m, pc::Service service) {
        if (service == pc::Service::dos_open) ++opens;
        // The animation is the second file opened, after CHUNK.NFO.
        if (opens < 2) return;
        if (service == pc::Service::dos_seek) calls = 0;  // the rewind starts a pass
        w.most_calls_in_a_pass = std::max(w.most_calls_in_a_pass, ++calls);
        if (service == pc::Service::dos_close && ++closes == 1) {
            w.closed = true;
            w.shown.page.resize(320 * 200);
            for (size_t y = 0; y < 200; ++y)
                for (size_t x = 0; x < 320; ++x) w.shown.page[y * 320 + x] = m.vga.planes.at(x & 3, y * 80 + x / 4);
            w.shown.dac = m.vga.dac;
        }
    };
    w.result = fixture::run(setup);
    return w;
}

class MalformedFile : public ::testing::TestWithParam<MalformedRun> {};

TEST_P(MalformedFile, EndsWithinItsBound) {
    const MalformedRun& run = GetParam();
    const flicw::Bytes file = fixture::read_file(run.path);
    const Watched w = run_watched(file, run.count);
    EXPECT_FALSE(w.result.cut_off) << "ran for " << w.result.services << " service calls";
    EXPECT_EQ(w.result.status, 0);
    EXPECT_EQ(w.closed, true) << "every file that opens is closed again";
    const host::FlicHeaderFields header = host::read_header_fields(file);
    if (header.is_flic()) {
        const uint16_t ticks_per_frame = ticks_for_speed(header.magic, header.speed);
        EXPECT_LE(w.most_calls_in_a_pass, pass_bound::service_calls(file, ticks_per_frame, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedFile, ::testing::ValuesIn(all_runs()),
                         [](const auto& info) { return fixture::test_name(info.param.name); });

TEST(MalformedFiles, ThereAreSamplesAndFixtures) {
    FLICPLAY_NEED_SAMPLES();
    const std::vector<MalformedRun> runs = all_runs();
    EXPECT_TRUE(
        std::any_of(runs.begin(), runs.end(), [](const MalformedRun& r) { return r.name.rfind("fuzz_", 0) == 0; }));
    EXPECT_TRUE(
        std::any_of(runs.begin(), runs.end(), [](const MalformedRun& r) { return r.name.rfind("fuzz_", 0) != 0; }));
}

// ---- the pictures the bytes define ----

// The display after playing a file that draws nothing: the page cleared by
// the mode set, the DAC as the BIOS and the mode set left it.
Shown nothing_drawn() { return run_watched(fixture::empty_frames_flic(0xAF12, 1, 0), "1").shown; }

// A pixel stored at (x, row) as the row output addresses it: plane x & 3,
// offset (row * 80 + x / 4) mod 65536; only the visible page is kept here.
void store(Shown& s, uint32_t row, uint32_t x, uint8_t value) {
    const uint32_t offset = (row * 80 + x / 4) & 0xFFFF;
    if (offset >= 16000) return;
    const uint32_t y = offset / 80, column = (offset % 80) * 4 + (x & 3);
    s.page[y * 320 + column] = value;
}

struct PictureCase {
    const char* name;
    std::string path;
    std::function<void(Shown&, const flicw::Bytes&)> draw;  // onto nothing_drawn()
};

std::vector<PictureCase> picture_cases() {
    const std::string shared = malformed_dir() + "/";
    const std::string data = std::string(FLICPLAY_TEST_DATA) + "/";
    return {
        // A frame of 2 bytes, then a "frame" whose one sub-chunk has no
        // decoder: nothing is drawn, no colour is loaded.
        {"overrun2_nothing", shared + "pillow_fli_overrun2.bin", [](Shown&, const flicw::Bytes&) {}},
        // COLOR_256 with one packet of two colours (the chunk's size runs
        // past the file): registers 0 and 1 loaded, components shifted.
        {"overrun_two_colours", shared + "pillow_fli_overrun.bin",
         [](Shown& s, const flicw::Bytes&) {
             s.dac[0] = {0x00 >> 2, 0x08 >> 2, 0x1C >> 2};
             s.dac[1] = {0x07 >> 2, 0x0B >> 2, 0x02 >> 2};
         }},
        // BLACK on a 4097-wide frame, then the rest past the end.
        {"timeout_black", shared + "pillow_timeout-bff0a9dc7243a8e6ede2408d2ffa6a9964698b87.fli",
         [](Shown&, const flicw::Bytes&) {}},
        // FLI_COPY of 4096 x 4096 with 250 bytes of data: row 0 holds them,
        // then FFh; each row after it is FFh (2048 pixels staged, the rest
        // of the 4096 dropped), so the page below row 0 is all FFh.
        {"fli_copy_cut_short", shared + "pillow_fli_oob/02r/02r00.fli",
         [](Shown& s, const flicw::Bytes& file) {
             for (uint32_t x = 0; x < 320; ++x) s.page[x] = x < 250 ? file[150 + x] : 0xFF;
             std::fill(s.page.begin() + 320, s.page.end(), uint8_t(0xFF));
         }},
        // DELTA_FLI over 65535 rows from row 0 with no data: each drawn row
        // reads 255 packets of skip 255 and one repeated pixel FFh.
        {"delta_fli_past_end", data + "delta_fli_rows_past_end_slow.fli",
         [](Shown& s, const flicw::Bytes&) {
             for (uint32_t row = 0; row < 200; ++row) {
                 uint16_t x = 0;
                 for (int packet = 0; packet < 255; ++packet) {
                     x = uint16_t(x + 255);
                     store(s, row, x, 0xFF);
                     x = uint16_t(x + 1);
                 }
             }
         }},
        // DELTA_FLC row 0 with 32767 packets and no data: skip 255, one
        // repeated pair FFFFh each, x wrapping at 65536.
        {"delta_flc_past_end", data + "delta_flc_packets_past_end_slow.flc",
         [](Shown& s, const flicw::Bytes&) {
             uint16_t x = 0;
             for (int packet = 0; packet < 32767; ++packet) {
                 x = uint16_t(x + 255);
                 store(s, 0, x, 0xFF);
                 store(s, 0, uint16_t(x + 1), 0xFF);
                 x = uint16_t(x + 2);
             }
         }},
        {"sub_chunks_past_end", data + "frame_65535_sub_chunks_past_end_slow.flc", [](Shown&, const flicw::Bytes&) {}},
    };
}

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.path; }

class DefinedPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DefinedPicture, IsWhatPlaybackLeaves) {
    const PictureCase& c = GetParam();
    if (c.path.rfind(malformed_dir(), 0) == 0) FLICPLAY_NEED_SAMPLES();
    const flicw::Bytes file = fixture::read_file(c.path);
    Shown expected = nothing_drawn();
    c.draw(expected, file);
    for (const char* count : {"1", "3"}) {
        const Watched w = run_watched(file, count);
        ASSERT_TRUE(w.closed);
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < expected.page.size(); ++i)
            if (w.shown.page[i] != expected.page[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "COUNT " << count << ": first at row " << first / 320 << ", column " << first % 320
                                 << ": " << int(w.shown.page[first]) << " where " << int(expected.page[first])
                                 << " belongs";
        EXPECT_TRUE(w.shown.dac == expected.dac) << "COUNT " << count;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DefinedPicture, ::testing::ValuesIn(picture_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
