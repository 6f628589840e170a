/*
 * Gives displays their default waits: input is pumped before the sleep, and a requested hold skips
 * the sleep so the caller regains control at once.
 */
#include "host/session/display.h"

#include <chrono>
#include <thread>

namespace host {

void sleep_until_pit(const pc::Machine& m, uint64_t pit_deadline) { pc::host_sleep_until(m, pit_deadline); }

void Display::wait_until(pc::Machine& m, uint64_t pit_deadline, InputSink& sink) {
    pump_input(sink);
    if (sink.hold_requested()) return;
    sleep_until_pit(m, pit_deadline);
}

void Display::rest(int64_t ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }

}  // namespace host
