// Signals to the host while the PC runs: counted, not acted on in the
// signal handler, so that the session can act on them between two steps of
// the program. Ctrl+C (SIGINT) asks the program to stop: the first one is
// turned into an Esc on the PC's keyboard and the second into an orderly
// abort. SIGTERM, SIGHUP, SIGUSR1, SIGUSR2 and SIGALRM ask the host itself
// to end: the run is aborted at once, without the outputs that need the end
// of the run. Installed before the first temporary file exists, so that no
// signal can leave one behind; a host blocked outside the PC hears of them
// through signal_wake.h.
#pragma once
#include "host/session/stop_requests.h"

namespace host {

class InterruptRequests final : public StopRequests {
public:
    InterruptRequests();   // installs the handlers
    ~InterruptRequests();  // puts the previous handlers back
    InterruptRequests(const InterruptRequests&) = delete;
    InterruptRequests& operator=(const InterruptRequests&) = delete;

    // SIGINT requests that came since the last call.
    int take_new() override;
    // The first signal received that ends the host, or 0.
    int end_signal() const override;
    // An output met EPIPE (interruptible_write.h).
    bool output_reader_gone() const override;
};

}  // namespace host
