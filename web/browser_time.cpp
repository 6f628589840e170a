#include "web/browser_time.h"

#include <emscripten.h>

namespace web {

namespace {

constexpr int64_t ns_per_ms = 1'000'000;
// Below this a timer would be late by more than the rest of the wait.
constexpr int64_t shortest_timer_ns = 5 * ns_per_ms;
// The longest the browser goes without the thread while the PC works:
// long enough that the visits cost little, short enough for the page to
// draw and take keys at a good rate.
constexpr int64_t work_slice_ns = 25 * ns_per_ms;

}  // namespace

// The bodies are JavaScript, which clang-format would take apart.
// clang-format off
EM_JS(double, browser_local_ms_of_day, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});

// A message to itself comes back as soon as the browser has run what was
// waiting, without the 4 ms a nested timer takes at least.
EM_ASYNC_JS(void, browser_message_round_trip, (), {
    await new Promise(function(resolve) {
        if (!Module.roundTrip) Module.roundTrip = new MessageChannel();
        Module.roundTrip.port1.onmessage = function() { resolve(); };
        Module.roundTrip.port2.postMessage(0);
    });
});
// clang-format on

int64_t BrowserTime::monotonic_ns() { return int64_t(emscripten_get_now() * double(ns_per_ms)); }

uint64_t BrowserTime::local_time_of_day_ns() { return uint64_t(browser_local_ms_of_day() * double(ns_per_ms)); }

void BrowserTime::sleep_until(int64_t deadline_ns) {
    while (true) {
        const int64_t left = deadline_ns - monotonic_ns();
        if (left <= 0) break;
        if (left >= shortest_timer_ns)
            emscripten_sleep(unsigned((left - ns_per_ms) / ns_per_ms));
        else
            browser_message_round_trip();
    }
    last_yield_ns_ = monotonic_ns();
}

void BrowserTime::yield_if_due() {
    if (monotonic_ns() - last_yield_ns_ >= work_slice_ns) yield_now();
}

void BrowserTime::yield_now() {
    browser_message_round_trip();
    last_yield_ns_ = monotonic_ns();
}

}  // namespace web
