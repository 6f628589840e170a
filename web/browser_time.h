// The PC's time door on a page. The page has one thread, which the browser
// needs for everything else on the page, so the PC never holds it while it
// waits: a sleep hands the thread back to the browser (Asyncify unwinds the
// run and resumes it when a timer or message fires), and long stretches of
// work are broken by short visits to the browser.
#pragma once
#include <cstdint>
#include "pc/platform/host_time.h"

namespace web {

class BrowserTime final : public pc::HostTime {
public:
    // performance.now(): milliseconds with a step of 0.1 ms or coarser.
    int64_t monotonic_ns() override;
    // The user's local time of day, from the browser's Date.
    uint64_t local_time_of_day_ns() override;
    // Timers for the bulk of the wait, then message round trips up to the
    // deadline: a timer shorter than a few milliseconds is not kept (the
    // browser makes nested ones last 4 ms at least).
    void sleep_until(int64_t monotonic_ns) override;

    // Gives the browser the thread for a moment, when it has not had it
    // for a while: the page stays live through long runs of work.
    void yield_if_due();

private:
    void yield_now();
    int64_t last_yield_ns_ = 0;
};

}  // namespace web
