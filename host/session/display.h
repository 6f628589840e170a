// A live front end: shows the PC's picture to the user and hands back what
// the user types. The session host drives it; without one the run is
// headless.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include "host/cli/options.h"
#include "host/platform/stdout_console.h"
#include "pc/machine.h"
#include "pc/picture.h"

namespace host {

// Where a front end delivers the user's input.
class InputSink {
public:
    virtual ~InputSink() = default;
    // A key as the BIOS stores it: scan code << 8 | ASCII.
    virtual void key_typed(uint16_t bios_key) = 0;
    // The user wants to stop (window closed, Ctrl+C). The first request
    // types Esc; a second one aborts the run once control is back with the
    // session (this call itself returns normally).
    virtual void quit_requested() = 0;
    // The user paused the run: a display's wait_until returns now instead
    // of at its deadline, so the sink can hold the program (the caller waits
    // again for the rest).
    virtual bool hold_requested() const { return false; }
    // A click or drag on the overlay's timeline (the bar along the bottom
    // of the picture), `fraction` of the way from its left end.
    virtual void timeline_clicked(double /*fraction*/) {}
};

class Display {
public:
    virtual ~Display() = default;  // puts the terminal or window back as it was

    // A frame end: the picture the adapter shows now.
    virtual void show(const pc::Picture& picture) = 0;

    // Hands over what the user typed since the last call.
    virtual void pump_input(InputSink& sink) = 0;

    // The PC sleeps until PC time reaches `pit_deadline` (PIT clocks since
    // power-on; see pc::pc_time_pit). A display may present the picture at
    // the shown adapter's refresh rate (pc::refresh_rate) meanwhile and pump
    // input into `sink`; it returns no later than the deadline.
    virtual void wait_until(pc::Machine& m, uint64_t pit_deadline, InputSink& sink);

    // Nothing else to do for up to `ns` nanoseconds of host time (the
    // program is held): returns early when a key may be waiting. A display
    // may finish drawing meanwhile. The default sleeps.
    virtual void rest(int64_t ns);

    // Where the run stands ("F 120 pass 3 frame 17/40"), for a window's
    // title; told at frame ends and holds. The default shows it nowhere.
    virtual void position(const std::string& /*text*/) {}

    // Drawn onto every picture the display renders itself (in its waits):
    // the host's overlay, which belongs to the screen only, never to the
    // picture outputs. Pictures handed to show() already carry it.
    void set_decoration(std::function<void(pc::Picture&)> decoration) { decoration_ = std::move(decoration); }

protected:
    void decorate(pc::Picture& picture) const {
        if (decoration_) decoration_(picture);
    }

private:
    std::function<void(pc::Picture&)> decoration_;
};

// The front end for `kind`; nullptr for DisplayKind::none, or when the kind
// asked for cannot be had here (auto falls back to none quietly). A front
// end that takes the terminal standard output is holds `program_output`
// (may be null) meanwhile.
std::unique_ptr<Display> make_display(DisplayKind kind, const Options& options,
                                      StdoutConsole* program_output = nullptr);

// Sleeps the host until PC time reaches `pit_deadline` under the real
// clock (at once under the virtual one): the default of
// Display::wait_until, and what a headless run does.
void sleep_until_pit(const pc::Machine& m, uint64_t pit_deadline);

}  // namespace host
