// Checks of the model's own invariants, at the places where breaking one
// would otherwise go unnoticed (a pixel stored outside the display window,
// a staged run longer than the RowBuffer, a stream position beyond its
// buffer). They cost a test in the hottest loops, so they are compiled in
// only where faults are being hunted: sanitizer and fuzz builds, or any
// build that defines FLICPLAY_CHECKS. A failed check reports where it
// failed through the function the host installed (check_report; the PC
// itself has no standard error) and aborts, which a fuzzer or a test
// reports as a crash.
#pragma once

#if !defined(FLICPLAY_CHECKS)
#if defined(__SANITIZE_ADDRESS__)
#define FLICPLAY_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define FLICPLAY_CHECKS 1
#endif
#endif
#endif

#include <string>

namespace pc {
// Where a failed check's line ("file:line: model check failed: condition")
// goes before the abort; null: nowhere. A host may set it in any build;
// only the builds with checks call it.
using CheckReport = void (*)(const std::string& line);
inline CheckReport check_report = nullptr;
}  // namespace pc

#if FLICPLAY_CHECKS
#include <cstdlib>

namespace pc {

[[noreturn]] inline void check_failed(const char* condition, const char* file, int line) {
    if (check_report)
        check_report(std::string(file) + ":" + std::to_string(line) + ": model check failed: " + condition);
    std::abort();
}

// The work that no service call shows: pixels the row output stores into
// display memory. A playback draws between two service calls as much as
// its chunks ask for (a frame of BLACK chunks redraws the frame area once
// per chunk), so a fuzzer that must judge each input within seconds counts
// it here and may end the run from `over_limit` (by throwing).
struct WorkMeter {
    unsigned long long pixels = 0;
    unsigned long long limit = ~0ull;
    void (*over_limit)() = nullptr;
};
inline WorkMeter work_meter;

inline void meter_pixels(unsigned n) {
    work_meter.pixels += n;
    if (work_meter.pixels > work_meter.limit && work_meter.over_limit) work_meter.over_limit();
}

}  // namespace pc

#define FLICPLAY_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::pc::check_failed(#condition, __FILE__, __LINE__))
#define FLICPLAY_METER_PIXELS(n) ::pc::meter_pixels(n)
#else
#define FLICPLAY_CHECK(condition) static_cast<void>(0)
#define FLICPLAY_METER_PIXELS(n) static_cast<void>(0)
#endif
