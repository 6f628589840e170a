// Checks of the model's own invariants, at the places where breaking one
// would otherwise go unnoticed (a pixel stored outside the display window,
// a staged run longer than the RowBuffer, a stream position beyond its
// buffer). They cost a test in the hottest loops, so they are compiled in
// only where faults are being hunted: sanitizer and fuzz builds, or any
// build that defines FLICPLAY_CHECKS. A failed check prints where it failed
// and aborts, which a fuzzer or a test reports as a crash.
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

#if FLICPLAY_CHECKS
#include <cstdio>
#include <cstdlib>

namespace pc {
[[noreturn]] inline void check_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: model check failed: %s\n", file, line, condition);
    std::abort();
}
}  // namespace pc

#define FLICPLAY_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::pc::check_failed(#condition, __FILE__, __LINE__))
#else
#define FLICPLAY_CHECK(condition) static_cast<void>(0)
#endif
