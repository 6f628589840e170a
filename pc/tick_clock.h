// PC time and the BIOS tick count. PC time is counted in PIT input clocks
// (1193182 per second); a timer tick is 65536 of them, about 18.2065 Hz.
// The tick count runs from local midnight and wraps at 1800B0h ticks,
// setting the midnight flag.
#pragma once
#include <cstdint>
#include "pc/config.h"

namespace pc {

constexpr uint64_t pit_hz = 1193182;
constexpr uint64_t pit_per_tick = 65536;
constexpr uint32_t ticks_per_day = 0x1800B0;

struct TickClock {
    ClockKind kind = ClockKind::real;
    uint64_t start_pit = 0;        // PC time at power-on, from midnight
    uint64_t virtual_pit = 0;      // virtual clock: PC time since power-on
    int64_t host_start_ns = 0;     // real clock: host monotonic time at power-on
    uint32_t days_seen = 0;        // midnights already reported through the flag
    bool midnight_flag = false;
};

}  // namespace pc
