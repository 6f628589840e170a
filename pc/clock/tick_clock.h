// PC time and the BIOS tick count. PC time is counted in PIT input clocks
// (1193182 per second); a timer tick is 65536 of them, about 18.2065 Hz.
// The tick count runs from local midnight and wraps at 1800B0h ticks,
// setting the midnight flag.
//
// Real clock: PC time is host monotonic time since power-on, read through
// the machine's time door (pc/platform/host_time.h). Virtual clock: time
// stands still while the program works and moves only when the program
// busy-waits (two tick reads with nothing in between move it to the next
// tick boundary), so runs are reproducible; it reads no host clock at all.
#pragma once
#include <cstdint>
#include <optional>
#include "pc/config.h"
#include "pc/platform/host_time.h"

namespace pc {

struct Machine;

constexpr uint64_t pit_hz = 1193182;
constexpr uint64_t pit_per_tick = 65536;
constexpr uint32_t ticks_per_day = 0x1800B0;

struct TickClock {
    ClockKind kind = ClockKind::real;
    uint64_t start_pit = 0;     // PC time at power-on, from midnight
    uint64_t virtual_pit = 0;   // virtual clock: PC time since power-on
    int64_t host_start_ns = 0;  // real clock: host monotonic time at power-on
    // Real clock: PC time runs at `rate` PC seconds per host second from
    // (rate_base_ns, rate_base_pit); re-based at every rate change so that
    // PC time never jumps. Rate 0 stops the clock (the host paused the PC).
    double rate = 1.0;
    int64_t rate_base_ns = 0;
    uint64_t rate_base_pit = 0;
    uint32_t days_seen = 0;  // midnights already reported through the flag
    bool midnight_flag = false;
};

// Power-on: the virtual clock starts at clock_start_ticks; the real clock at
// clock_start_ticks when given, else at the host's local time of day, and
// from the host's monotonic time now. Only the real clock asks `host`.
void start_clock(TickClock&, const Config&, HostTime& host);

// PC time since power-on at host monotonic time `host_ns` (real clock; the
// virtual clock answers its own time whatever `host_ns` is).
uint64_t clock_pit_at(const TickClock&, int64_t host_ns);

// From host time `host_ns` on, PC time runs at `rate` times host time
// (0: stopped). PC time at `host_ns` stays what it was, so the program sees
// no jump. The virtual clock keeps the rate but is not moved by host time.
void set_clock_rate(TickClock&, double rate, int64_t host_ns);
// The same for a running machine, now (by its time door).
void set_clock_rate(Machine&, double rate);

// Changes the clock a running PC goes by, PC time going on from where it
// stands at host time `host_ns`: a host that catches a run up at decoding
// speed turns its real clock virtual, and back once it got there, so that
// the program sees neither jump.
void switch_clock_kind(TickClock&, ClockKind kind, int64_t host_ns);
// The same for a running machine, now (by its time door).
void switch_clock_kind(Machine&, ClockKind kind);

// Host monotonic time at which PC time reaches `pit` (real clock); nullopt
// when the clock is stopped short of it.
std::optional<int64_t> clock_host_ns_for(const TickClock&, uint64_t pit);

// The tick count at PC time `now_pit` (since power-on), 0 to 1800AFh; a
// midnight passed since the last call sets the midnight flag. Inline, as
// are the boundaries: a frame wait under the virtual clock reads the tick
// count once per tick, 65535 times a frame.
inline uint32_t clock_ticks(TickClock& clock, uint64_t now_pit) {
    const uint64_t ticks = (clock.start_pit + now_pit) / pit_per_tick;
    const auto days = uint32_t(ticks / ticks_per_day);
    if (days != clock.days_seen) {
        clock.days_seen = days;
        clock.midnight_flag = true;
    }
    return uint32_t(ticks % ticks_per_day);
}

// PC time (since power-on) of the first tick boundary after `now_pit`.
inline uint64_t next_tick_boundary(const TickClock& clock, uint64_t now_pit) {
    const uint64_t since_midnight = clock.start_pit + now_pit;
    const uint64_t next = (since_midnight / pit_per_tick + 1) * pit_per_tick;
    return next - clock.start_pit;
}

}  // namespace pc
