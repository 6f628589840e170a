#include "host/platform/stdout_console.h"

#include <cstdio>

namespace host {

namespace {

// Flushed at once: DOS standard output is unbuffered as far as the program
// can tell, and the host's own lines on standard output keep their order.
void to_stdout(const char* bytes, size_t count) {
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

}  // namespace

void StdoutConsole::write(const char* bytes, size_t count) {
    if (kept_off_) return;
    if (held_) {
        waiting_.append(bytes, count);
        return;
    }
    if (only_while_held_) return;
    to_stdout(bytes, count);
}

void StdoutConsole::only_while_held() { only_while_held_ = true; }

void StdoutConsole::keep_off() {
    kept_off_ = true;
    waiting_.clear();
}

void StdoutConsole::hold() {
    // What the host wrote before is on its way first.
    std::fflush(stdout);
    held_ = true;
}

void StdoutConsole::release() {
    held_ = false;
    if (!waiting_.empty()) to_stdout(waiting_.data(), waiting_.size());
    waiting_.clear();
}

}  // namespace host
