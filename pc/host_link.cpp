#include "pc/host_link.h"

#include "pc/machine.h"

namespace pc {

void HostLink::wait_until(Machine& m, uint64_t pit_time) { host_sleep_until(m, pit_time); }

void hear_of_tick_reads_from(Machine& m, uint64_t pit) {
    m.quiet_tick_reads.until_pit = pit;
    m.quiet_tick_reads.reads_left = quiet_tick_reads_in_a_row;
}

std::optional<int64_t> host_ns_until(const Machine& m, uint64_t pit_time) {
    if (m.clock.kind != ClockKind::real) return std::nullopt;
    int64_t now = m.platform.time->monotonic_ns();
    if (pit_time <= clock_pit_at(m.clock, now)) return 0;
    std::optional<int64_t> at = clock_host_ns_for(m.clock, pit_time);
    if (!at) return std::nullopt;
    return *at > now ? *at - now : 0;
}

void host_sleep_until(const Machine& m, uint64_t pit_time) {
    if (m.clock.kind != ClockKind::real || pit_time <= pc_time_pit(m)) return;
    // An absolute deadline on the clock PC time is read from, so the sleep
    // neither drifts nor ends early when a signal interrupts it; rounded up,
    // so that PC time has reached `pit_time` on waking.
    // A stopped clock never gets there; the host that stopped it holds the
    // program itself.
    std::optional<int64_t> at = clock_host_ns_for(m.clock, pit_time);
    if (!at) return;
    m.platform.time->sleep_until(*at);
}

void idle_until(Machine& m, uint64_t pit_time) {
    if (m.clock.kind != ClockKind::real) return;
    if (m.host) m.host->wait_until(m, pit_time);
    host_sleep_until(m, pit_time);
}

}  // namespace pc
