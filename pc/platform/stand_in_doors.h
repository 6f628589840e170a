// Doors that need no host: what a machine gets for a door the host did
// not hand over, and what tests, the fuzz target and a build without a
// host hand over themselves.
#pragma once
#include <cstdint>
#include <string>
#include "pc/platform/console_sink.h"
#include "pc/platform/host_time.h"

namespace pc {

// A host clock without a host: each look at it finds it a step (1 us) on,
// as the host's work between two looks takes time, and a sleep leaves it
// at the moment slept until. A real-clock program that busy-waits goes on
// at once, and its run repeats exactly.
class SteppedHostTime final : public HostTime {
public:
    explicit SteppedHostTime(uint64_t time_of_day_ns = 0, int64_t step_ns = 1000)
        : time_of_day_ns_(time_of_day_ns), step_ns_(step_ns) {}
    int64_t monotonic_ns() override { return now_ns_ += step_ns_; }
    uint64_t local_time_of_day_ns() override { return time_of_day_ns_; }
    void sleep_until(int64_t monotonic_ns) override {
        if (monotonic_ns > now_ns_) now_ns_ = monotonic_ns;
    }

private:
    int64_t now_ns_ = 0;
    uint64_t time_of_day_ns_;
    int64_t step_ns_;
};

// Standard output that goes nowhere.
class DroppedConsole final : public ConsoleSink {
public:
    void write(const char*, size_t) override {}
};

// Standard output kept, for a test or a host that shows it later.
class CapturedConsole final : public ConsoleSink {
public:
    void write(const char* bytes, size_t count) override { bytes_.append(bytes, count); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace pc
