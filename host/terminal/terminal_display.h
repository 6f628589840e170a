// --display=terminal: the picture in half blocks on the terminal, in the
// colours it has (--terminal-colors, else what COLORTERM and its terminfo
// entry say), scaled to fit it and laid out again when it changes size;
// below it a row for the overlay and notices, as text; the keyboard read
// raw.
#pragma once
#include <memory>
#include "host/outputs/numbered_picture.h"
#include "host/session/display.h"
#include "host/terminal/terminal_canvas.h"
#include "host/terminal/terminal_key_decoder.h"
#include "host/terminal/terminal_session.h"

namespace host {

class TerminalDisplay final : public Display {
public:
    // Null when there is no terminal to draw on. `program_output` (may be
    // null) waits while the terminal is the picture's.
    static std::unique_ptr<TerminalDisplay> open(const Options& options, StdoutConsole* program_output);

    void show(const pc::Picture& picture) override;
    void pump_input(InputSink& sink) override;
    void wait_until(pc::Machine& m, uint64_t pit_deadline, InputSink& sink) override;
    void rest(int64_t ns) override;
    bool overlay_as_text() const override { return true; }
    void save_picture(const pc::Picture& picture) override;

private:
    TerminalDisplay(std::unique_ptr<TerminalSession> session, bool crt_aspect, ColourDepth depth);
    // The status row: a notice while it is fresh, else the overlay.
    std::string status_text();
    void follow_resize();
    // Sends the picture when it changed and the terminal took the last.
    void draw_when_free();

    std::unique_ptr<TerminalSession> session_;
    bool crt_aspect_;
    TerminalCanvas canvas_;
    TerminalKeyDecoder keys_;
    pc::Picture picture_;                                          // the one on the terminal, or about to be
    bool dirty_ = false;                                           // `picture_` is not yet drawn
    static constexpr int64_t draw_period_ns = 1'000'000'000 / 70;  // a VGA refresh
    int64_t next_draw_ns_ = 0;
    NumberedPictures saved_pictures_;
    std::string notice_;
    int64_t notice_until_ns_ = 0;
};

}  // namespace host
