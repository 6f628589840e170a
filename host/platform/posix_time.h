// The host's clocks behind the virtual PC's time door: CLOCK_MONOTONIC,
// the local time of day, and sleeps to an absolute moment.
#pragma once
#include <cstdint>
#include "pc/platform/host_time.h"

namespace host {

// The host's monotonic clock (CLOCK_MONOTONIC) in nanoseconds: the time
// line of PosixTime, which the displays pace themselves by too.
int64_t monotonic_ns();

class PosixTime final : public pc::HostTime {
public:
    int64_t monotonic_ns() override { return host::monotonic_ns(); }
    uint64_t local_time_of_day_ns() override;
    void sleep_until(int64_t monotonic_ns) override;
};

}  // namespace host
