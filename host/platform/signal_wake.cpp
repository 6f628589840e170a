#include "host/platform/signal_wake.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

// Plain data and lock-free atomics only: the handlers read and write them.
std::atomic<int> first_ending_signal{0};
int wake_pipe[2] = {-1, -1};

}  // namespace

void arm_signal_wake() {
    first_ending_signal = 0;
    if (wake_pipe[0] >= 0) {
        drain_signal_wake();
        return;
    }
    // Neither end blocks: a handler must never wait on a full pipe, and a
    // drain stops when it is empty.
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
}

void signal_came(int signal_number) {
    const int saved_errno = errno;
    if (signal_number != 0) {
        int none = 0;
        first_ending_signal.compare_exchange_strong(none, signal_number, std::memory_order_relaxed);
    }
    if (wake_pipe[1] >= 0) {
        const char byte = 1;
        // A full pipe already wakes whoever waits on it.
        [[maybe_unused]] const ssize_t wrote = ::write(wake_pipe[1], &byte, 1);
    }
    errno = saved_errno;
}

int ending_signal() { return first_ending_signal.load(std::memory_order_relaxed); }

int signal_wake_fd() { return wake_pipe[0]; }

void drain_signal_wake() {
    if (wake_pipe[0] < 0) return;
    char bytes[64];
    while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {}
}

std::string signal_name(int signal_number) {
    switch (signal_number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGUSR1: return "SIGUSR1";
    case SIGUSR2: return "SIGUSR2";
    case SIGALRM: return "SIGALRM";
    default: return "signal " + std::to_string(signal_number);
    }
}

std::string interrupted_by(int signal_number) { return "interrupted by " + signal_name(signal_number); }

}  // namespace host
