// Ctrl+C on the host while the PC runs: counted, not acted on in the
// signal handler, so that the session can turn the first one into an Esc
// on the PC's keyboard and the second into an orderly abort.
#pragma once

namespace host {

class InterruptRequests {
public:
    InterruptRequests();    // installs the SIGINT handler
    ~InterruptRequests();   // puts the previous handler back
    InterruptRequests(const InterruptRequests&) = delete;
    InterruptRequests& operator=(const InterruptRequests&) = delete;

    // Requests that came since the last call.
    int take_new();
};

}  // namespace host
