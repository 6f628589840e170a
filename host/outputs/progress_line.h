// "flicplay: 123 frames" on stderr while outputs are being written, kept on
// one line of a terminal and cleared at the end.
#pragma once
#include <chrono>
#include <cstdint>

namespace host {

class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void update(uint32_t frames);  // at most a few times a second
    void clear();

private:
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace host
