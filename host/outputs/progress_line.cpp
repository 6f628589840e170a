/*
 * Keeps one status line on stderr up to date, redrawn in place as frame ends arrive. file_start()
 * fetches the totals that later updates count against.
 */
#include "host/outputs/progress_line.h"

#include <cstdio>

namespace host {

std::string progress_text(uint32_t number, const ProgressTotals& totals) {
    if (totals.frames_per_pass == 0) return "frame " + std::to_string(number);
    // Frame numbers start at 1 and run on across passes: with 384 per pass, 384 is frame 384 of
    // pass 1 and 385 is frame 1 of pass 2.
    const uint32_t pass = (number - 1) / totals.frames_per_pass + 1;
    const uint32_t in_pass = (number - 1) % totals.frames_per_pass + 1;
    std::string text = "frame " + std::to_string(in_pass) + " of " + std::to_string(totals.frames_per_pass) +
                       ", pass " + std::to_string(pass);
    if (totals.passes > 0) text += " of " + std::to_string(totals.passes);
    return text;
}

void ProgressLine::file_start(const FileStart& file) {
    file_ = file.index;
    files_ = file.count;
    totals_ = totals_of_ && file.program_args ? totals_of_(*file.program_args) : ProgressTotals{};
}

void ProgressLine::update(uint32_t number) {
    // Zero would wrap around in progress_text()'s `number - 1`.
    if (!enabled_ || number == 0) return;
    auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    shown_ = true;
    std::string text = progress_text(number, totals_);
    if (files_ > 1) text += ", file " + std::to_string(file_ + 1) + " of " + std::to_string(files_);
    // The escape sequence erases what a longer previous text left behind.
    std::fprintf(stderr, "\rflicplay: %s\x1b[K", text.c_str());
    std::fflush(stderr);
}

void ProgressLine::clear() {
    // finish(), discard() and the destructor all come here; only the first call after an update
    // writes anything.
    if (!shown_) return;
    shown_ = false;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

}  // namespace host
