#include "host/terminal/terminal_display.h"

#include <algorithm>
#include <cstdlib>

#include "pc/host_link.h"
#include "pc/clock/tick_clock.h"
#include "host/platform/posix_time.h"

namespace host {

std::unique_ptr<TerminalDisplay> TerminalDisplay::open(const Options& options, StdoutConsole* program_output) {
    auto session = TerminalSession::open(program_output);
    if (!session) return nullptr;
    ColourDepth depth = colour_depth_named(options.terminal_colors)
                            .value_or(colour_depth_for(std::getenv("COLORTERM"), terminfo_colours()));
    return std::unique_ptr<TerminalDisplay>(new TerminalDisplay(std::move(session), !options.square_pixels, depth));
}

TerminalDisplay::TerminalDisplay(std::unique_ptr<TerminalSession> session, bool crt_aspect, ColourDepth depth)
    : session_(std::move(session)), crt_aspect_(crt_aspect) {
    TerminalSize size = session_->size();
    canvas_.set_depth(depth);
    canvas_.resize(size.columns, size.rows, crt_aspect_, true);
}

std::string TerminalDisplay::status_text() {
    if (!notice_.empty() && monotonic_ns() < notice_until_ns_) return notice_;
    notice_.clear();
    return overlay_text();
}

void TerminalDisplay::save_picture(const pc::Picture& picture) {
    // Said on the status row: stderr would land inside the picture.
    constexpr int64_t notice_ns = 4'000'000'000;
    notice_ = saved_pictures_.save(picture);
    notice_until_ns_ = monotonic_ns() + notice_ns;
    dirty_ = picture_.width > 0;
    draw_when_free();
}

void TerminalDisplay::follow_resize() {
    if (!session_->take_resize()) return;
    TerminalSize size = session_->size();
    canvas_.resize(size.columns, size.rows, crt_aspect_, true);
    dirty_ = picture_.width > 0;
    draw_when_free();
}

void TerminalDisplay::draw_when_free() {
    session_->pump_output();
    if (!dirty_ || session_->sending()) return;
    dirty_ = false;
    session_->send(canvas_.draw(picture_, status_text()));
}

void TerminalDisplay::show(const pc::Picture& picture) {
    follow_resize();
    picture_ = picture;
    dirty_ = true;
    // Frame ends faster than a screen refresh (the virtual clock) would
    // only flood the terminal; the next wait draws what is left.
    int64_t now = monotonic_ns();
    if (now < next_draw_ns_) return;
    next_draw_ns_ = now + draw_period_ns;
    draw_when_free();
}

void TerminalDisplay::pump_input(InputSink& sink) {
    follow_resize();
    int64_t now = monotonic_ns();
    std::string bytes = session_->read_available();
    if (bytes.empty())
        keys_.idle(now, sink);
    else
        keys_.feed(bytes, now, sink);
}

void TerminalDisplay::wait_until(pc::Machine& m, uint64_t pit_deadline, InputSink& sink) {
    // The program can change the picture only between waits, so one draw
    // here keeps the terminal current (a picture unchanged draws nothing);
    // it waits while the terminal still takes the one before.
    pc::render_picture(m, picture_);
    decorate(picture_);
    dirty_ = true;
    while (true) {
        draw_when_free();
        pump_input(sink);
        if (sink.hold_requested()) return;
        // Host time, which runs slower or faster than PC time at another speed.
        std::optional<int64_t> left = pc::host_ns_until(m, pit_deadline);
        // The last moments are the PC's to sleep exactly.
        if (!left || *left < 1000000) return;
        // Input may wake it late: its own share ends that much before.
        int64_t timeout = *left - 1000000;
        if (auto settle = keys_.settle_time()) {
            timeout = std::clamp<int64_t>(*settle - monotonic_ns(), 0, timeout);
        }
        session_->wait_for_input(timeout);
    }
}

void TerminalDisplay::rest(int64_t ns) {
    session_->wait_for_input(ns);  // or room for what is on its way
    draw_when_free();
}

}  // namespace host
