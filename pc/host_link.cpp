#include "pc/host_link.h"

#include <cerrno>
#include <ctime>

#include "pc/machine.h"

namespace pc {

void HostLink::wait_until(Machine& m, uint64_t pit_time) {
    host_sleep_until(m, pit_time);
}

void host_sleep_until(const Machine& m, uint64_t pit_time) {
    if (m.clock.kind != ClockKind::real || pit_time <= pc_time_pit(m)) return;
    // An absolute deadline on the clock PC time is read from, so the sleep
    // neither drifts nor ends early when a signal interrupts it; rounded up,
    // so that PC time has reached `pit_time` on waking.
    auto ns = int64_t(((unsigned __int128)pit_time * 1000000000ull + pit_hz - 1) / pit_hz) +
              m.clock.host_start_ns;
    timespec deadline{};
    deadline.tv_sec = ns / 1000000000;
    deadline.tv_nsec = ns % 1000000000;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void idle_until(Machine& m, uint64_t pit_time) {
    if (m.clock.kind != ClockKind::real) return;
    if (m.host) m.host->wait_until(m, pit_time);
    host_sleep_until(m, pit_time);
}

}  // namespace pc
