// Requests from outside a run to stop it, which the session takes between
// two steps of the program: on the desktop the process's signals
// (interrupt_requests.h), on a page the page itself. They are counted
// where they arrive and acted on by the session, so that the program is
// stopped only where it can be.
#pragma once

namespace host {

class StopRequests {
public:
    virtual ~StopRequests() = default;
    // Requests to stop the program as the user would that came since the
    // last call: the first one types Esc, the second aborts the run.
    virtual int take_new() = 0;
    // Nonzero once the host itself must end: the run is aborted at once,
    // and the number (a signal's, on the desktop) says why.
    virtual int end_signal() const = 0;
    // True once an output's reader went away (a closed pipe): the run is
    // aborted at once, as nothing it still makes can reach the reader.
    virtual bool output_reader_gone() const { return false; }
};

}  // namespace host
