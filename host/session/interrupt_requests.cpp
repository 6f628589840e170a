/*
 * The handler only records signals in atomics, and the session collects them through take_new()
 * and end_signal(). The state is file-wide because a handler receives no object, so constructing
 * another instance resets it.
 */
#include "host/session/interrupt_requests.h"

#include <atomic>
#include <csignal>
#include <iterator>

namespace host {

namespace {

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> interrupts_seen{0};
std::atomic<int> end_signal_seen{0};
int interrupts_taken = 0;
struct sigaction previous_actions[std::size(handled_signals)]{};

void on_signal(int signal_number) {
    if (signal_number == SIGINT) {
        interrupts_seen.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    int none = 0;
    // Succeeds only while the value is still 0: a SIGHUP after a SIGTERM changes nothing.
    end_signal_seen.compare_exchange_strong(none, signal_number, std::memory_order_relaxed);
}

}  // namespace

InterruptRequests::InterruptRequests() {
    // Cleared before the handlers go in, so that a signal arriving right after is not wiped out.
    interrupts_seen = 0;
    end_signal_seen = 0;
    interrupts_taken = 0;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(handled_signals); ++i)
        sigaction(handled_signals[i], &action, &previous_actions[i]);
}

InterruptRequests::~InterruptRequests() {
    for (size_t i = 0; i < std::size(handled_signals); ++i)
        sigaction(handled_signals[i], &previous_actions[i], nullptr);
}

int InterruptRequests::take_new() {
    // Read once: with 3 seen and 1 taken this returns 2, and a later signal counts towards the
    // next call.
    int seen = interrupts_seen.load(std::memory_order_relaxed);
    int fresh = seen - interrupts_taken;
    interrupts_taken = seen;
    return fresh;
}

int InterruptRequests::end_signal() const { return end_signal_seen.load(std::memory_order_relaxed); }

}  // namespace host
