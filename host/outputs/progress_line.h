// "flicplay: frame 120 of 384, pass 1 of 3" on stderr while outputs are
// being written (in a batch "..., file 2 of 3"), kept on one line of a
// terminal and cleared at the end. The frames of a pass come from a look
// at each file before its run, the passes from its COUNT; what is not
// known is left out ("frame 120, pass 2" for COUNT 0, "frame 120" for a
// file the look could not walk). A run shown in a window or the terminal
// has no progress line: the user sees the run itself.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "host/outputs/output.h"

namespace host {

// What the line counts against.
struct ProgressTotals {
    uint32_t frames_per_pass = 0;  // 0: not known
    uint16_t passes = 0;           // 0: until Esc
};

// The line's text for frame end `number` of the run.
std::string progress_text(uint32_t number, const ProgressTotals& totals);

class ProgressLine final : public Output {
public:
    // The totals of a run from its program arguments (FILE COUNT).
    using TotalsOf = std::function<ProgressTotals(const std::vector<std::string>& program_args)>;
    explicit ProgressLine(TotalsOf totals_of = {}) : totals_of_(std::move(totals_of)) {}
    ~ProgressLine() override { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    std::string path() const override { return ""; }
    bool lost_when_discarded() const override { return false; }
    bool prepare(std::string&) override { return true; }
    void begin(const RunStart& run) override { enabled_ = !run.displayed; }
    void file_start(const FileStart& file) override;
    void frame_end(const FrameEnd& frame) override { update(frame.number); }
    bool finish(std::string&) override {
        clear();
        return true;
    }
    void discard() override { clear(); }

private:
    void update(uint32_t number);  // at most a few times a second
    void clear();

    TotalsOf totals_of_;
    ProgressTotals totals_;
    bool enabled_ = false;
    bool shown_ = false;
    size_t file_ = 0, files_ = 1;  // "file 2 of 3" in a batch
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace host
