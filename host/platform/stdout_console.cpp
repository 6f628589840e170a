#include "host/platform/stdout_console.h"

#include <cstdio>

#include "host/platform/checked_stdout.h"

namespace host {

// Flushed at once: DOS standard output is unbuffered as far as the program
// can tell, and the host's own lines on standard output keep their order.
// The program is not told of a failure (DOS function 09h reports none);
// the run is, at its end.
void StdoutConsole::to_stdout(const char* bytes, size_t count) {
    std::string error;
    if (!write_stdout(std::string_view(bytes, count), error) && error_.empty()) error_ = error;
}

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
    std::string error;
    if (!flush_stdout(error) && error_.empty()) error_ = error;
    held_ = true;
}

void StdoutConsole::release() {
    held_ = false;
    if (!waiting_.empty()) to_stdout(waiting_.data(), waiting_.size());
    waiting_.clear();
}

}  // namespace host
