#include "pc/clock/tick_clock.h"

#include "pc/machine.h"

namespace pc {

namespace {

constexpr uint64_t ns_per_second = 1000000000ull;

// PIT clocks in `ns` nanoseconds; 128-bit so that days of host time fit.
uint64_t ns_to_pit(uint64_t ns) { return uint64_t((unsigned __int128)ns * pit_hz / ns_per_second); }

}  // namespace

void start_clock(TickClock& clock, const Config& config, HostTime& host) {
    clock = TickClock{};
    clock.kind = config.clock;
    if (config.clock == ClockKind::real) {
        clock.host_start_ns = host.monotonic_ns();
        clock.rate_base_ns = clock.host_start_ns;
    }
    if (config.clock == ClockKind::real && !config.clock_start_given) {
        // A day of PIT time is a little longer than 1800B0h ticks; the BIOS
        // count is what wraps, so fold the time of day into it.
        clock.start_pit = ns_to_pit(host.local_time_of_day_ns()) % (uint64_t(ticks_per_day) * pit_per_tick);
    } else {
        clock.start_pit = uint64_t(config.clock_start_ticks % ticks_per_day) * pit_per_tick;
    }
}

uint64_t clock_pit_at(const TickClock& clock, int64_t host_ns) {
    if (clock.kind == ClockKind::virtual_time) return clock.virtual_pit;
    int64_t elapsed = host_ns - clock.rate_base_ns;
    if (elapsed <= 0 || clock.rate <= 0) return clock.rate_base_pit;
    // At the normal rate the integer path keeps PC time exact over days.
    if (clock.rate == 1.0) return clock.rate_base_pit + ns_to_pit(uint64_t(elapsed));
    auto scaled = (long double)elapsed * (long double)clock.rate;
    return clock.rate_base_pit + ns_to_pit(uint64_t(scaled));
}

void set_clock_rate(TickClock& clock, double rate, int64_t host_ns) {
    if (!(rate > 0)) rate = 0;
    if (clock.kind == ClockKind::real) {
        clock.rate_base_pit = clock_pit_at(clock, host_ns);
        clock.rate_base_ns = host_ns;
    }
    clock.rate = rate;
}

void set_clock_rate(Machine& m, double rate) {
    // The virtual clock keeps only the rate: no host time is read for it.
    const int64_t now = m.clock.kind == ClockKind::real ? m.platform.time->monotonic_ns() : 0;
    set_clock_rate(m.clock, rate, now);
}

void switch_clock_kind(TickClock& clock, ClockKind kind, int64_t host_ns) {
    if (kind == clock.kind) return;
    if (kind == ClockKind::virtual_time) {
        clock.virtual_pit = clock_pit_at(clock, host_ns);
    } else {
        clock.rate_base_pit = clock.virtual_pit;
        clock.rate_base_ns = host_ns;
    }
    clock.kind = kind;
}

void switch_clock_kind(Machine& m, ClockKind kind) {
    if (kind == m.clock.kind) return;
    switch_clock_kind(m.clock, kind, m.platform.time->monotonic_ns());
}

std::optional<int64_t> clock_host_ns_for(const TickClock& clock, uint64_t pit) {
    if (pit <= clock.rate_base_pit) return clock.rate_base_ns;
    if (clock.rate <= 0) return std::nullopt;
    // Rounded up, so that PC time has reached `pit` at the answer.
    auto span = (unsigned __int128)(pit - clock.rate_base_pit) * ns_per_second;
    auto ns = uint64_t((span + pit_hz - 1) / pit_hz);
    if (clock.rate == 1.0) return clock.rate_base_ns + int64_t(ns);
    auto scaled = (long double)ns / (long double)clock.rate;
    return clock.rate_base_ns + int64_t(scaled) + 1;
}

}  // namespace pc
