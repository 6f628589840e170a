// Broken and fuzzed files: every one ends by itself, with exit status 0,
// after one pass and after three.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "support/run_fixture.h"
#include "support/sample_files.h"

namespace {

// Pairs each file under the malformed samples folder with a pass count of 1 and of 3, and plays
// each pair as a test of its own that checks how the run ended.
struct MalformedRun {
    std::string path;
    std::string count;
};

std::vector<MalformedRun> all_runs() {
    std::vector<MalformedRun> runs;
    for (const std::string& path : fixture::files_under(fixture::shared_samples_dir() + "/malformed"))
        for (const char* count : {"1", "3"}) runs.push_back({path, count});
    return runs;
}

class MalformedSample : public ::testing::TestWithParam<MalformedRun> {};

TEST_P(MalformedSample, PlaysToItsEnd) {
    const MalformedRun& run = GetParam();
    fixture::RunSetup setup;
    setup.flic = fixture::read_file(run.path);
    setup.args = {"ANIM.FLC", run.count};
    setup.record_trace = false;
    // Bounds the run, so a file that loops for ever fails the cut_off check instead of hanging the
    // suite.
    setup.stop_at_service = 20'000'000;
    fixture::RunResult r = fixture::run(setup);
    EXPECT_FALSE(r.cut_off) << run.path << " ran for " << r.services << " service calls";
    EXPECT_EQ(r.status, 0) << run.path;
}

INSTANTIATE_TEST_SUITE_P(Shared, MalformedSample, ::testing::ValuesIn(all_runs()), [](const auto& info) {
    std::string n = std::filesystem::relative(info.param.path, fixture::shared_samples_dir() + "/malformed")
                        .string() + "_count" + info.param.count;
    // Test names may hold only letters, digits and underscores: a/b-1.flc with count 3 becomes
    // a_b_1_flc_count3. Paths that differ only in punctuation would collide.
    std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
    return n;
});

TEST(MalformedSamples, ThereAreSamples) { EXPECT_FALSE(all_runs().empty()); }

}  // namespace
