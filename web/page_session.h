// One run of the program as the page makes it: the animation and the page's
// own CHUNK.NFO in memory, the desktop's session host (keys, run controls,
// overlay, frame ends) driving the page's display, and the outputs a page
// keeps (the frame hash list, one frame end's picture). Nothing here needs
// a browser: the page's time, display and stop requests come from outside.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "host/outputs/output_list.h"
#include "host/session/display.h"
#include "host/session/run_controls.h"
#include "host/session/stop_requests.h"
#include "pc/config.h"
#include "pc/platform/host_time.h"
#include "pc/picture.h"
#include "web/page_outputs.h"

namespace web {

// The marker file the page supplies, so that any animation given to the
// page plays.
constexpr std::string_view page_marker_text = "FLICK\r\n";

// What the page asks of one run.
struct PageRunRequest {
    std::vector<uint8_t> animation;
    std::string file_name;  // as the user's file was called; see program_file_name
    std::string count;      // the program's COUNT argument as text; empty: none (until Esc)
    pc::ClockKind clock = pc::ClockKind::real;
    double speed = 1;
    bool overlay = false;
    bool hash_indices = false;
    uint32_t snapshot_frame = 0;  // the frame end whose picture is kept; 0: none
};

struct PageRunResult {
    int status = 0;        // the program's exit status
    bool aborted = false;  // the page ended the run before the program ended
    uint32_t frame_ends = 0;
    std::string hint;  // why nothing played; "" when frames were shown or the run was aborted
};

// The name the program is given for the user's file: a DOS command line
// cannot carry spaces or most punctuation, so anything but letters, digits,
// '.', '-' and '_' becomes '_'; no name at all is ANIM.FLC.
std::string program_file_name(std::string_view given);

// The page's stop request: it abandons the run for another file. The user
// stops the program with Esc, which is a key like any other on the page.
class PageStopRequests final : public host::StopRequests {
public:
    void abandon() { abandoned_ = true; }
    int take_new() override { return 0; }
    int end_signal() const override { return abandoned_ ? abandoned_run : 0; }

    // What end_signal() reports for an abandoned run: the number of the
    // signal a host gets when its user hangs up.
    static constexpr int abandoned_run = 1;

private:
    bool abandoned_ = false;
};

// A page's run: made for one run of one animation.
class PageSession {
public:
    explicit PageSession(PageRunRequest request);

    // Runs the program to its end, or until `stops` ends it. `display` and
    // `stops` may be null; `time` is the page's clock (null: a stand-in).
    PageRunResult run(host::Display* display, pc::HostTime* time, host::StopRequests* stops);

    // The frame hash list so far (also while the run sleeps).
    const std::string& hash_list() const { return hashes_->text(); }
    // The picture at the requested frame end, once the run got there.
    const pc::Picture* snapshot() const { return snapshot_->picture(); }

    // The run controls as the user left them: paused, speed, overlay. Null
    // while no run is going on.
    const host::ControlState* controls() const { return controls_; }

    // The program's arguments after its name: FILE, and COUNT when given.
    std::vector<std::string> program_args() const;

private:
    PageRunRequest request_;
    host::OutputList outputs_;
    HashListOutput* hashes_;
    FrameSnapshotOutput* snapshot_;
    const host::ControlState* controls_ = nullptr;
};

}  // namespace web
