// A long run: the demo played until Esc (COUNT 0) for an hour of virtual
// time, thousands of frames and hundreds of passes, as
//   flicplay --display=none --clock=virtual --keys=esc@3600s demo.flc 0
// with one checksum line per frame end. While it runs its resident memory
// and its open file descriptors are read from /proc: they stay what they
// were once the run had settled, and the run ends at the scheduled Esc.
//
// It takes a while (half a minute to minutes, more with sanitizers), so it
// runs only when asked: FLICPLAY_SOAK=1; FLICPLAY_SOAK_SECONDS sets the
// virtual time (default 3600). The figures go to the test's output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tools/demo_animation.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Sample {
    double seconds = 0;    // wall time since the start
    long rss_kib = 0;      // VmRSS
    long descriptors = 0;  // entries of /proc/PID/fd
};

bool read_sample(int pid, Sample& s) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    s.rss_kib = -1;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) s.rss_kib = std::atol(line.c_str() + 6);
    std::error_code ec;
    s.descriptors = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        ++s.descriptors;
    return s.rss_kib >= 0 && !ec;
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

TEST(Soak, AnHourOfTheDemoUntilEscKeepsMemoryAndDescriptorsLevel) {
    if (!std::getenv("FLICPLAY_SOAK")) GTEST_SKIP() << "set FLICPLAY_SOAK=1 to run the soak";
    const char* seconds_text = std::getenv("FLICPLAY_SOAK_SECONDS");
    const long virtual_seconds = seconds_text ? std::atol(seconds_text) : 3600;
    ASSERT_GT(virtual_seconds, 60);

    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    dir.write("demo.flc", flicw::make_demo_flc());
    fixture::ChildSetup setup;
    setup.dir = dir.path();
    setup.args = {"--display=none",     "--clock=virtual", "--keys=esc@" + std::to_string(virtual_seconds) + "s",
                  "--hash=frames.hash", "demo.flc",        "0"};
    if (sanitized()) {
        // Freed memory kept back to catch use after free would read as
        // growth: none is kept for this run.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setup.env = {{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=0:detect_leaks=0"}};
    }

    const auto start = std::chrono::steady_clock::now();
    fixture::Child child(setup);
    std::vector<Sample> samples;
    while (!child.wait(100ms)) {
        Sample s;
        s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (read_sample(child.pid(), s)) samples.push_back(s);
        ASSERT_LT(s.seconds, 3600.0) << "the run did not end at its Esc";
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(child.exit_status(), 0) << child.err();
    ASSERT_GE(samples.size(), 20u) << "too short a run to judge";

    // Settled: a tenth of the way in, the first pass and its allocations
    // long done. End: the last look before the exit.
    const Sample& settled = samples[samples.size() / 10];
    const Sample& end = samples.back();
    long most_rss = 0;
    for (const Sample& s : samples) most_rss = std::max(most_rss, s.rss_kib);
    long frames = -1;  // lines after the format header
    {
        std::ifstream hashes(dir.file("frames.hash"));
        std::string line;
        frames = 0;
        while (std::getline(hashes, line)) frames += line.empty() || line[0] == '#' ? 0 : 1;
    }
    const long frames_per_pass = 220;
    std::printf(
        "soak: %ld s of virtual time in %.1f s; %ld frame ends, %ld passes; VmRSS %ld KiB settled, "
        "%ld KiB at the end, %ld KiB at most; %ld descriptors settled, %ld at the end; %zu samples\n",
        virtual_seconds, wall, frames, frames / frames_per_pass, settled.rss_kib, end.rss_kib, most_rss,
        settled.descriptors, end.descriptors, samples.size());
    RecordProperty("frames", std::to_string(frames));
    RecordProperty("rss_settled_kib", std::to_string(settled.rss_kib));
    RecordProperty("rss_end_kib", std::to_string(end.rss_kib));

    EXPECT_GT(frames / frames_per_pass, virtual_seconds / 13) << "a pass of the demo takes about 12 s";
    EXPECT_EQ(end.descriptors, settled.descriptors);
    for (const Sample& s : samples) EXPECT_LE(s.descriptors, settled.descriptors) << "at " << s.seconds << " s";
    EXPECT_LE(end.rss_kib, settled.rss_kib + 1024) << "resident memory grew";
}

}  // namespace
