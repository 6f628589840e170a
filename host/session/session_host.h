// The host side of a run: what the virtual PC asks of the host. It types
// the scheduled keys, watches the frame ends (the player's keyboard-status
// poll, once per frame), the animation's close and the exit and hands them
// to the outputs and their pictures to the display, lets a display use the PC's idle time, and turns quit requests
// into Esc and, the second time, into an abort of the run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "host/outputs/output_list.h"
#include "host/session/display_writes.h"
#include "host/session/display.h"
#include "host/session/key_feeder.h"
#include "host/seek/key_log.h"
#include "host/session/run_overlay.h"
#include "host/seek/run_position.h"
#include "host/session/run_controls.h"
#include "host/session/run_hint.h"
#include "host/session/run_title.h"
#include "host/session/stop_requests.h"
#include "pc/host_link.h"
#include "pc/picture.h"

namespace host {

// Thrown out of the PC when the user asks a second time to stop, when the
// host is asked to end (`signal`: SIGTERM, SIGHUP, ...; 0 for the user),
// or when an output's reader went away (`reader_gone`).
struct RunAborted {
    int signal = 0;
    bool reader_gone = false;
};

// Thrown out of the PC when the run is seen to wait for keys it can never
// type: a mistake of the command line that only the run could show.
struct RunCannotEnd {
    std::string reason;
};

// Thrown out of the PC to reach an earlier frame end: the PC cannot run
// backwards, so the run starts again from power-on and the session replays
// it there (replayed_run.h), then hands the display over to it.
struct ReplayRequested {
    uint32_t frame_end = 0;
};

// Thrown out of the PC once the outputs' stretch of the run (--to) is
// behind it and nothing else needs the rest of the run: the run ends there
// as if the program had, outputs complete.
struct OutputsComplete {};

// Thrown out of the PC at a frame end when an output can write nothing
// more in a run that would otherwise play for ever with nothing shown:
// the run ends there, and the outputs are finished as at its end.
struct OutputFailed {};

// Where the display begins (--start): a frame end, or the first frame end
// at or after a moment of PC time.
struct StartPoint {
    uint32_t frame_end = 0;
    std::optional<uint64_t> pit = std::nullopt;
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
    bool hold_requested() const override { return controls_.paused || pending_seek_ || catch_up_.active; }
    void timeline_clicked(double fraction) override;

    // Seeks: off until the command allows them (no output is written, as
    // outputs see one run from its start); `file_changed` tells why the
    // animation can no longer be replayed ("" while it is as it was).
    void allow_seeking(std::function<std::string()> file_changed);
    // Why a seek key does nothing, for the overlay.
    void refuse_seeking(std::string why) { seek_refusal_ = std::move(why); }
    // Asks for frame end `frame_end`, reached at the next service call:
    // played on to when ahead, replayed from power-on when behind. `hold`:
    // held there; else paused or running as before.
    void seek_to(uint32_t frame_end, bool hold);
    // Ends the run (OutputsComplete) once the outputs are past their stretch.
    void end_after_outputs_range() { end_after_range_ = true; }
    // The display begins at `start`: the run gets there at decoding speed.
    void start_at(const StartPoint& start);
    // How the run is built: under the virtual clock while it catches up.
    pc::Config run_config(const pc::Config& live) const;
    // The run was thrown out by ReplayRequested: the next one replays.
    void begin_replay(uint32_t frame_end);
    // Host nanoseconds the last seek took, from the request to the picture.
    int64_t last_seek_ns() const { return last_seek_ns_; }
    bool catching_up() const { return catch_up_.active; }
    // The line the overlay shows for a while (a refused seek), if any.
    const std::string& message() const { return message_; }
    const PassStarts& passes() const { return passes_; }
    // The header's frame count: a pass's frame ends, for the timeline
    // until the first pass has ended.
    void expect_pass_length(uint32_t frame_ends) { passes_.expect_pass_length(frame_ends); }
    // The run playing now would play for ever with nothing shown: once an
    // output can write nothing more it ends (OutputFailed), since nothing
    // else is left for it to do.
    void end_when_an_output_fails(bool yes) { end_when_an_output_fails_ = yes; }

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
    void take_signals();
    void type_key(pc::Machine& m, uint16_t key, int32_t scheduled);
    uint32_t poll_to_come() const { return hint_.frame_ends() + (answering_poll_ ? 0 : 1); }
    void start_seek(pc::Machine& m, const SeekTarget& target);
    void begin_catch_up(pc::Machine& m, const SeekTarget& target);
    bool arrived(const pc::Machine& m) const;
    void land(pc::Machine& m);
    void show_progress(pc::Machine& m);
    void say(std::string line);
    void first_service(pc::Machine& m);
    OverlayFacts overlay_facts() const;  // with a machine only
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

    // Navigation. The log and the passes outlive the runs a seek makes.
    KeyLog log_;
    KeyReplay replay_;  // keys for a replayed run; empty otherwise
    bool answering_poll_ = false;
    PassStarts passes_;
    uint32_t furthest_ = 0;  // the furthest frame end any run got to
    bool seeking_allowed_ = false;
    std::string seek_refusal_ = "seeking is off while outputs are written (export a stretch with --from/--to)";
    std::function<std::string()> file_changed_;
    std::optional<SeekTarget> pending_seek_;
    struct CatchUp {
        bool active = false;
        bool replay = false;  // a fresh PC replaying the log
        uint32_t to = 0;      // frame end to land on
        std::optional<uint64_t> to_pit;
        std::optional<uint32_t> into_next_pass;
        bool hold = false;  // paused on landing
        bool cancelled = false;
        int64_t began_ns = 0;  // host steady time of the request
        int64_t shown_ns = 0;  // progress last shown
    } catch_up_;
    uint32_t replay_to_ = 0;
    bool replay_hold_ = false;
    int64_t replay_began_ns_ = 0;
    int64_t last_seek_ns_ = 0;
    pc::ClockKind live_clock_ = pc::ClockKind::real;
    bool clock_start_given_ = false;
    bool run_started_ = false;
    std::optional<uint64_t> live_start_pit_;
    std::string message_;
    int64_t message_until_ns_ = 0;
    bool end_after_range_ = false;
    bool end_when_an_output_fails_ = false;
};

}  // namespace host
