// The host's clocks behind the virtual PC's time door: CLOCK_MONOTONIC
// (without the time the process was stopped), the local time of day, and
// sleeps to an absolute moment.
#pragma once
#include <cstdint>
#include "pc/platform/host_time.h"

namespace host {

// The host's monotonic clock (CLOCK_MONOTONIC) in nanoseconds: the time
// line of PosixTime, which the displays pace themselves by too.
int64_t monotonic_ns();

// Host time the process spent stopped by job control (Ctrl+Z in the
// terminal display), which the PC does not see: its clock stands still
// meanwhile, as in a pause. Async-signal-safe; adds up over the process.
void add_stopped_time(int64_t ns);
int64_t stopped_time();

// The PC's time door: CLOCK_MONOTONIC less the time spent stopped.
class PosixTime final : public pc::HostTime {
public:
    int64_t monotonic_ns() override { return host::monotonic_ns() - stopped_time(); }
    uint64_t local_time_of_day_ns() override;
    void sleep_until(int64_t monotonic_ns) override;
};

}  // namespace host
