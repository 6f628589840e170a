// "flicplay: 123 frames" (in a batch "123 frames, file 2 of 3") on stderr while outputs are being written, kept on
// one line of a terminal and cleared at the end. A run shown in a window or
// the terminal has no progress line: the user sees the run itself.
#pragma once
#include <chrono>
#include <cstdint>
#include "host/outputs/output.h"

namespace host {

class ProgressLine final : public Output {
public:
    ProgressLine() = default;
    ~ProgressLine() override { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    std::string path() const override { return ""; }
    bool lost_when_discarded() const override { return false; }
    bool prepare(std::string&) override { return true; }
    void begin(const RunStart& run) override { enabled_ = !run.displayed; }
    void file_start(const FileStart& file) override {
        file_ = file.index;
        files_ = file.count;
    }
    void frame_end(const FrameEnd& frame) override { update(frame.number); }
    bool finish(std::string&) override {
        clear();
        return true;
    }
    void discard() override { clear(); }

private:
    void update(uint32_t frames);  // at most a few times a second
    void clear();

    bool enabled_ = false;
    bool shown_ = false;
    size_t file_ = 0, files_ = 1;  // "file 2 of 3" in a batch
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace host
