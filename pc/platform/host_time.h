// The door through which the virtual PC reaches the host's clocks: the
// real clock's PC time follows the host's monotonic clock, starts at the
// host's local time of day, and the PC sleeps until a moment of it when
// the program busy-waits. The virtual clock reads none of them.
#pragma once
#include <cstdint>

namespace pc {

class HostTime {
public:
    virtual ~HostTime() = default;

    // The host's monotonic clock, in nanoseconds from any fixed start.
    virtual int64_t monotonic_ns() = 0;
    // Nanoseconds since the host's local midnight.
    virtual uint64_t local_time_of_day_ns() = 0;
    // Returns once the monotonic clock has reached `monotonic_ns` (at once
    // when it has), however often the host is interrupted meanwhile.
    virtual void sleep_until(int64_t monotonic_ns) = 0;
};

}  // namespace pc
