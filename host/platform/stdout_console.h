// DOS standard output on the host's standard output, as the session
// composes it: straight through to a file or a pipe; held while a display
// owns the terminal that standard output is, and written once the terminal
// is handed back; kept off the user's terminal when no display made it the
// PC's screen; or kept off altogether while standard output carries a
// list of the host's own (--hash=-), whose layout the program's bytes
// would break.
#pragma once
#include <string>
#include "pc/platform/console_sink.h"

namespace host {

class StdoutConsole final : public pc::ConsoleSink {
public:
    void write(const char* bytes, size_t count) override;

    // From now on the program's bytes are dropped; nothing held is written.
    void keep_off();
    // Standard output is the terminal the user started flicplay from: the
    // program's bytes belong there only while a display holds it as the
    // PC's screen; at any other time they stay on the PC's own console
    // and are dropped here.
    void only_while_held();
    // From now on the bytes wait (a display took the terminal) ...
    void hold();
    // ... until it is handed back: what waited is written, then the bytes
    // go straight again.
    void release();

    // What waits to be written, for a hook that runs at exit while the
    // terminal is still taken.
    const std::string& waiting() const { return waiting_; }

    // Why the program's bytes did not all reach standard output (a full
    // device, a closed pipe); empty when they did.
    const std::string& failure() const { return error_; }

private:
    void to_stdout(const char* bytes, size_t count);

    bool kept_off_ = false;
    bool only_while_held_ = false;
    bool held_ = false;
    std::string waiting_;
    std::string error_;  // the first failed write's reason
};

}  // namespace host
