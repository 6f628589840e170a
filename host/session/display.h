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
#include "host/session/run_title.h"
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

    // Drawn onto every picture the display renders itself (in its waits):
    // the host's overlay, which belongs to the screen only, never to the
    // picture outputs. Pictures handed to show() already carry it.
    void set_decoration(std::function<void(pc::Picture&)> decoration) { decoration_ = std::move(decoration); }
    // The overlay's text now (empty while it is off), for a display that
    // writes it as text beside the picture instead of drawing it in.
    void set_overlay_text(std::function<std::string()> text) { overlay_text_ = std::move(text); }
    // Whether this display writes the overlay as text (the terminal, whose
    // half blocks would make the font unreadable): the pictures it is
    // handed and draws then carry none.
    virtual bool overlay_as_text() const { return false; }

    // The user asked to keep the picture shown (key s): `picture` is the
    // PC's, without the overlay. A display that can write files saves it
    // and says where; the default does nothing.
    virtual void save_picture(const pc::Picture& picture) { (void)picture; }

    // What the run is at, for a display that names it (the window's title).
    virtual void describe(const RunState& state) { (void)state; }

protected:
    void decorate(pc::Picture& picture) const {
        if (decoration_) decoration_(picture);
    }
    std::string overlay_text() const { return overlay_text_ ? overlay_text_() : std::string(); }

private:
    std::function<void(pc::Picture&)> decoration_;
    std::function<std::string()> overlay_text_;
};

// The front end chosen for a run, or none (headless).
struct DisplayChoice {
    std::unique_ptr<Display> display;
    // The kind asked for by name cannot be had here: why (the run must not
    // go on without it).
    std::string problem;
};

// The front end for `kind`. A front end that takes the terminal standard
// output is holds `program_output` (may be null) meanwhile. When
// --display=auto passes over a window the user may have expected (a display
// server is named but does not answer), `hint` hears what it fell back to,
// before the terminal is taken.
DisplayChoice make_display(DisplayKind kind, const Options& options, StdoutConsole* program_output = nullptr,
                           const std::function<void(const std::string&)>& hint = {});

// Sleeps the host until PC time reaches `pit_deadline` under the real
// clock (at once under the virtual one): the default of
// Display::wait_until, and what a headless run does.
void sleep_until_pit(const pc::Machine& m, uint64_t pit_deadline);

}  // namespace host
