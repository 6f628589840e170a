// The shared FLIC sample files and the outside decoders they are checked
// against (ffmpeg, Pillow), used only when installed.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "tools/flic_writer.h"

namespace fixture {

// The shared samples' folder (the CMake cache variable FLICPLAY_SAMPLES_DIR).
std::string shared_samples_dir();
// Empty when that folder is there, else why the tests that play the samples
// cannot run.
std::string samples_missing_reason();
// CI=true in the environment: a missing sample folder is then a broken
// set-up, not a fresh clone.
bool running_in_ci();

// The regular files under the samples' subfolder `subdir` ("" for all), as
// a parameterised test's values. Without the samples: one empty path, so
// that the test suite still has a test, which FLICPLAY_NEED_SAMPLES skips
// or fails.
std::vector<std::string> sample_files_under(const std::string& subdir);
// The test name of a sample: its path below the samples' folder;
// "samples_missing" for the empty path.
std::string sample_test_name(const std::string& path);
flicw::Bytes read_file(const std::string& path);
// Regular files under `dir`, recursively, sorted.
std::vector<std::string> files_under(const std::string& dir);

// One decoded frame: width * height indices, 256 palette entries of RGB.
struct DecodedFrame {
    std::vector<uint8_t> indices;
    std::vector<uint8_t> rgb;  // 768 bytes
};

// Every frame as ffmpeg decodes it (pal8), or nullopt when ffmpeg is not
// installed or refuses the file.
std::optional<std::vector<DecodedFrame>> ffmpeg_frames(const std::string& path, int width, int height);
// Every frame as Pillow decodes it (mode P), or nullopt without Pillow.
std::optional<std::vector<DecodedFrame>> pillow_frames(const std::string& path, int width, int height);

// The types of the first `count` frame-level chunks from offset 128.
std::vector<uint16_t> frame_level_types(const flicw::Bytes& file, uint16_t count);

}  // namespace fixture

// First statement of a test that plays the shared samples: without them the
// test is skipped with the reason, or fails when CI=true.
#define FLICPLAY_NEED_SAMPLES()                                                   \
    do {                                                                          \
        const std::string samples_missing_ = ::fixture::samples_missing_reason(); \
        if (!samples_missing_.empty()) {                                          \
            if (::fixture::running_in_ci()) FAIL() << samples_missing_;           \
            GTEST_SKIP() << samples_missing_;                                     \
        }                                                                         \
    } while (false)
