#include "host/platform/posix_time.h"

#include <cerrno>
#include <ctime>

namespace host {

namespace {
constexpr int64_t ns_per_second = 1000000000;
}  // namespace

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
    // An absolute deadline, so that the sleep neither drifts nor ends early
    // when a signal interrupts it.
    timespec deadline{};
    deadline.tv_sec = monotonic_ns / ns_per_second;
    deadline.tv_nsec = monotonic_ns % ns_per_second;
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {}
}

}  // namespace host
