// What the host's signal handlers leave for the rest of the host: the
// first signal that asks the host to end, and a pipe that becomes readable
// whenever a signal came. A host blocked outside the PC's service calls (a
// write to a FIFO nobody reads, a long sleep of the real clock) waits on
// that pipe as well as on what it waits for, so that a signal arriving just
// before it blocks still wakes it; a flag alone would be seen only after.
#pragma once
#include <string>

namespace host {

// Makes the pipe (once per process) and forgets an earlier run's signal.
void arm_signal_wake();

// From a signal handler (async-signal-safe): `signal_number` ends the
// host (0: only wake the waiters, as for SIGINT, which the session counts).
void signal_came(int signal_number);

// The first signal that asked the host to end, or 0.
int ending_signal();

// Readable once a signal came since the last drain; -1 before arming.
int signal_wake_fd();
// Empties the pipe, so that the next poll waits again.
void drain_signal_wake();

// "interrupted by SIGTERM", the reason an output gives when a signal ended
// its write.
std::string interrupted_by(int signal_number);

// The name a shell gives the signal: "SIGTERM", or "signal N".
std::string signal_name(int signal_number);

}  // namespace host
