// The statuses flicplay ends with besides the program's own (0 and 1, the
// marker's verdict): one source for the README's table and every path
// that ends the host.
#pragma once

namespace host::status {

constexpr int usage = 2;      // a mistake found before the run
constexpr int output = 3;     // the run ended, an output is incomplete (a full disk, a closed pipe)
constexpr int internal = 70;  // the host failed: an error it cannot name, the window system gone
constexpr int aborted = 130;  // stopped by a second quit request, as a shell counts SIGINT
// A signal that ends the host (SIGTERM, SIGHUP, ...): 128 + its number, as
// a shell reports a process the signal killed.
constexpr int ended_by(int signal_number) { return 128 + signal_number; }

}  // namespace host::status
