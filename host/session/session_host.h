// The host side of a run: what the virtual PC asks of the host. It types
// the scheduled keys, watches the frame ends (the player's keyboard-status
// poll, once per frame), the animation's close and the exit and hands them
// to the outputs and their pictures to the display, lets a display use the PC's idle time, and turns quit requests
// into Esc and, the second time, into an abort of the run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "host/outputs/output_list.h"
#include "host/session/display_writes.h"
#include "host/session/display.h"
#include "host/session/key_feeder.h"
#include "host/session/run_controls.h"
#include "host/session/run_hint.h"
#include "host/session/run_title.h"
#include "host/session/stop_requests.h"
#include "pc/host_link.h"
#include "pc/picture.h"

namespace host {

// Thrown out of the PC when the user asks a second time to stop, or when
// the host is asked to end (`signal`: SIGTERM or SIGHUP; 0 for the user).
struct RunAborted {
    int signal = 0;
};

// Thrown out of the PC when the run is seen to wait for keys it can never
// type: a mistake of the command line that only the run could show.
struct RunCannotEnd {
    std::string reason;
};

// Where a batch (--each) stands: the file playing, of how many. A display
// may show it ("file 2 of 3"); a single run is file 1 of 1.
struct BatchPosition {
    size_t index = 0;  // 0 for the first
    size_t count = 1;
};

class SessionHost final : public pc::HostLink, public InputSink {
public:
    // `display`, `outputs` and `interrupts` may be null.
    SessionHost(const Options& options, Display* display, OutputList* outputs, StopRequests* interrupts);

    void before_service(pc::Machine& m, pc::Service service) override;
    void wait_until(pc::Machine& m, uint64_t pit_time) override;
    void time_advanced(pc::Machine& m) override;

    void key_typed(uint16_t bios_key) override;
    void quit_requested() override;
    bool hold_requested() const override { return controls_.paused; }

    const ControlState& controls() const { return controls_; }

    // What the display's title names: the file and the frames its header
    // announces (the place in a batch, frames, passes and controls the
    // session follows itself).
    void name_the_run(const RunState& names);

    // A program run is about to start on the PC: the first, or the next
    // file of a batch. What is counted per run starts again; the keys, the
    // controls and the polls counted for --keys go on from the batch's
    // power-on.
    void start_file(BatchPosition position);
    BatchPosition batch_position() const { return position_; }
    // The user asked for the whole batch to end (q, Ctrl+C, the window
    // closed), not only the file playing.
    bool batch_end_requested() const { return quit_requests_ > 0 || quit_control_; }
    // Files to move on by after the one that ended: 1 unless < or > asked
    // otherwise (each press one file).
    long file_step() const { return file_moves_asked_ ? file_moves_ : 1; }

    const RunHint& hint() const { return hint_; }
    uint32_t frame_ends() const { return hint_.frame_ends(); }
    // Frame ends of every run so far, the present one included.
    uint32_t batch_frame_ends() const { return frame_ends_before_file_ + hint_.frame_ends(); }
    bool exit_seen() const { return exit_seen_; }
    // The scheduled keys the run ended without typing.
    std::vector<ScheduledKey> keys_never_typed() const { return keys_.untyped(); }
    // PC time (PIT clocks) at the program's exit.
    uint64_t exit_pit() const { return exit_pit_; }

private:
    void take_input(pc::Machine& m);
    void frame_end(pc::Machine& m);
    void control(Control c);
    void end_file_for_user();
    void apply_clock_rate();
    void hold(pc::Machine& m);
    void decorate(pc::Picture& picture) const;
    std::string overlay_line() const;
    void describe_run();
    void hear_of_tick_reads(pc::Machine& m);
    void watch_still_clock(const pc::Machine& m);

    Display* display_;
    OutputList* outputs_;
    StopRequests* interrupts_;
    KeyFeeder keys_;
    RunHint hint_;
    DisplayWrites display_writes_;
    pc::Picture picture_;
    // The machine and its picture generation that picture_ shows at a frame
    // end: while neither moves, the frame end hands on the same picture
    // without scanning it out again.
    const pc::Machine* rendered_machine_ = nullptr;
    uint64_t rendered_generation_ = 0;
    bool outputs_rendered_ = false;  // the outputs were handed picture_ at the last frame end
    std::vector<uint16_t> typed_;    // from the display, for the keyboard buffer
    int quit_requests_ = 0;
    bool esc_for_quit_typed_ = false;
    BatchPosition position_;
    uint32_t frame_ends_before_file_ = 0;  // the earlier runs' of a batch
    bool quit_control_ = false;            // q
    bool esc_for_file_typed_ = false;      // by q, < or > in this run
    bool file_moves_asked_ = false;
    long file_moves_ = 0;
    bool exit_seen_ = false;
    uint64_t exit_pit_ = 0;
    // A run that only a key can end, on a clock that only the program's
    // waits move: the keyboard polls seen since PC time last moved, while
    // a key timed in PC time is still to come.
    bool watch_still_clock_ = false;
    uint64_t last_poll_pit_ = 0;
    uint32_t still_polls_ = 0;
    ControlState controls_;
    pc::Machine* machine_ = nullptr;  // the running PC, once it called
    bool rate_set_ = false;
    uint32_t rewinds_ = 0;
    uint32_t frame_ends_at_rewind_ = 0;  // where the pass now playing began
    RunState run_state_;
    pc::Picture shown_;  // the display's copy, with the overlay
};

}  // namespace host
