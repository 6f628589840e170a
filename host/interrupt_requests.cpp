/*
 * The handler only adds to a counter, and take_new returns the difference from what it has already
 * handed out, so three signals between two calls come back as 3 and then 0.
 */
#include "host/interrupt_requests.h"

#include <atomic>
#include <csignal>

namespace host {

namespace {

std::atomic<int> interrupts_seen{0};
int interrupts_taken = 0;
struct sigaction previous_action {};

void on_interrupt(int) { interrupts_seen.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

InterruptRequests::InterruptRequests() {
    interrupts_seen = 0;
    interrupts_taken = 0;
    struct sigaction action {};
    // sa_flags stays 0, without SA_RESTART, so a blocking system call may return early with EINTR.
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_action);
}

InterruptRequests::~InterruptRequests() { sigaction(SIGINT, &previous_action, nullptr); }

int InterruptRequests::take_new() {
    int seen = interrupts_seen.load(std::memory_order_relaxed);
    int fresh = seen - interrupts_taken;
    interrupts_taken = seen;
    return fresh;
}

}  // namespace host
