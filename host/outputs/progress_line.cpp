#include "host/outputs/progress_line.h"

#include <cstdio>

namespace host {

void ProgressLine::update(uint32_t frames) {
    if (!enabled_) return;
    auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    shown_ = true;
    char file[48] = "";
    if (files_ > 1) std::snprintf(file, sizeof file, ", file %zu of %zu", file_ + 1, files_);
    std::fprintf(stderr, "\rflicplay: %u frame%s%s\x1b[K", frames, frames == 1 ? "" : "s", file);
    std::fflush(stderr);
}

void ProgressLine::clear() {
    if (!shown_) return;
    shown_ = false;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

}  // namespace host
