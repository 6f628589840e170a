#include "host/platform/posix_time.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <poll.h>

#include "host/platform/signal_wake.h"

namespace host {

namespace {
constexpr int64_t ns_per_second = 1000000000;
std::atomic<int64_t> time_stopped{0};
static_assert(std::atomic<int64_t>::is_always_lock_free, "read and written by a signal handler");
}  // namespace

void add_stopped_time(int64_t ns) { time_stopped.fetch_add(ns, std::memory_order_relaxed); }
int64_t stopped_time() { return time_stopped.load(std::memory_order_relaxed); }

int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * ns_per_second + now.tv_nsec;
}

uint64_t PosixTime::local_time_of_day_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    uint64_t seconds = uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec);
    return seconds * uint64_t(ns_per_second) + uint64_t(now.tv_nsec);
}

void PosixTime::sleep_until(int64_t monotonic_ns) {
    // A frame of 65535 ticks sleeps an hour: a signal that ends the host
    // ends the sleep, the wake pipe catching one that came just before.
    // The last millisecond is slept to the absolute deadline, which
    // neither drifts nor ends early.
    constexpr int64_t exact_part_ns = 1000000;
    while (!ending_signal()) {
        const int64_t left = monotonic_ns - this->monotonic_ns();
        if (left <= exact_part_ns) break;
        const int64_t coarse = left - exact_part_ns;
        const timespec timeout{time_t(coarse / ns_per_second), long(coarse % ns_per_second)};
        pollfd wake{signal_wake_fd(), POLLIN, 0};
        if (::ppoll(&wake, wake.fd >= 0 ? 1 : 0, &timeout, nullptr) > 0) drain_signal_wake();
    }
    if (ending_signal()) return;
    const int64_t host_deadline = monotonic_ns + stopped_time();
    timespec deadline{};
    deadline.tv_sec = host_deadline / ns_per_second;
    deadline.tv_nsec = host_deadline % ns_per_second;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {}
}

}  // namespace host
