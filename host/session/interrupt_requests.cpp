#include "host/session/interrupt_requests.h"

#include <atomic>
#include <csignal>
#include <iterator>

#include "host/platform/interruptible_write.h"
#include "host/platform/signal_wake.h"

namespace host {

namespace {

// SIGINT is the user's request to stop; the others ask the host to end, as
// SIGTERM does: the timer and user signals too, whose default would kill
// the process with its temporary files left and the terminal raw.
constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM};

std::atomic<int> interrupts_seen{0};
int interrupts_taken = 0;
struct sigaction previous_actions[std::size(handled_signals)]{};

void on_signal(int signal_number) {
    if (signal_number == SIGINT) {
        interrupts_seen.fetch_add(1, std::memory_order_relaxed);
        signal_came(0);
        return;
    }
    signal_came(signal_number);
}

}  // namespace

InterruptRequests::InterruptRequests() {
    interrupts_seen = 0;
    interrupts_taken = 0;
    arm_signal_wake();
    struct sigaction action {};
    action.sa_handler = on_signal;
    // No SA_RESTART: a call blocked when a signal comes returns EINTR, so
    // that the host looks at the signal instead of blocking on.
    action.sa_flags = 0;
    sigemptyset(&action.sa_mask);
    for (int signal_number : handled_signals) sigaddset(&action.sa_mask, signal_number);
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

int InterruptRequests::end_signal() const { return ending_signal(); }

bool InterruptRequests::output_reader_gone() const { return a_reader_went_away(); }

}  // namespace host
