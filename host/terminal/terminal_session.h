// The terminal handed over to the picture: raw keyboard input, the
// alternate screen, no cursor. The terminal is put back as it was however
// the process ends: by the destructor, at exit, or on SIGTERM, SIGHUP or
// SIGQUIT (after which the signal goes on to what handled it before; a
// handler already installed for one keeps it, and puts the terminal back
// through the destructor). Ctrl+Z suspends as in other full-screen
// programs: the terminal is put back, the process stops, and `fg` takes
// the terminal again and draws the picture anew; the PC's clock does not
// count the time stopped (posix_time.h). When
// the terminal is standard output, the program's own standard output (the
// console given) is held back meanwhile and written after the terminal is
// put back, so that it lands on the user's screen.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include "host/platform/stdout_console.h"

namespace host {

struct TerminalSize {
    int columns = 80, rows = 24;
};

class TerminalSession {
public:
    // Takes over the terminal of standard input and output when both are
    // one, else the controlling terminal; null when there is none.
    // `program_output` (may be null) is held while the terminal is taken.
    static std::unique_ptr<TerminalSession> open(StdoutConsole* program_output = nullptr);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Writes `bytes` now, after whatever was sent before them.
    void write(std::string_view bytes);

    // A picture's bytes, handed to the terminal as fast as it takes them
    // and never waited for: a slow terminal shows fewer pictures, it does
    // not slow the PC down. Only one is on its way at a time.
    void send(std::string bytes);
    bool sending() const { return sent_ < outgoing_.size(); }
    // Hands the terminal what it takes now of the bytes on their way.
    void pump_output();

    // What came from the keyboard; empty when nothing waits.
    std::string read_available();
    // Waits up to `timeout_ns` for a key, or (while sending) for room in
    // the terminal; true when a key may be read.
    bool wait_for_input(int64_t timeout_ns);

    TerminalSize size() const;
    // Whether the terminal changed size (SIGWINCH) since the last call.
    bool take_resize();

private:
    TerminalSession(int in_fd, int out_fd, bool own_fd, StdoutConsole* program_output);

    // Waits until all sent bytes are written.
    void finish_sending();

    int in_fd_, out_fd_;
    int sending_fd_ = -1;  // the terminal opened again, not blocking; -1: none
    std::string outgoing_;
    size_t sent_ = 0;
    bool own_fd_;                 // a descriptor of the controlling terminal, opened here
    StdoutConsole* held_output_;  // standard output is the terminal: the program's bytes wait here; or null
};

}  // namespace host
