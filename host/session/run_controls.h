// The user's run-time controls in the window and the terminal: pause,
// single step, speed, the overlay, seeks, quitting and moving through a batch. They sit on keys the program never
// asks for (it only looks for Esc), so the host takes them for itself and
// they never reach the PC's keyboard.
#pragma once
#include <cstdint>
#include <optional>

namespace host {

enum class Control : uint8_t {
    pause_toggle,    // p or Space
    step,            // n, . or Right: run to the next frame end, then hold
    slower,          // -
    faster,          // + or =
    normal_speed,    // 0 or 1
    overlay_toggle,  // o
    save_picture,    // s: the shown picture to a numbered PNG
    // The session's, not the program's: each types Esc for the program to
    // end the file it plays, and says what comes after it.
    quit,           // q: the run (a batch: all of it) ends
    previous_file,  // <: a batch goes back to the file before
    next_file,      // >: a batch goes on to the next file
    // Seeks, which the session makes by replaying the run (run_position.h):
    step_back,     // Left or ,: one frame end back, then hold
    back_ten,      // Down: ten frame ends back
    forward_ten,   // Up: ten frame ends on
    pass_back,     // PgUp: the same frame end of the pass before
    pass_forward,  // PgDn: the same frame end of the next pass
    first,         // Home: the first frame end
};

// Whether the session moves to another frame end for `control` instead of
// changing the controls' state.
bool is_seek(Control control);

// The control a typed key (BIOS word: scan code high, ASCII low) stands
// for; nullopt for a key meant for the program.
std::optional<Control> control_for_key(uint16_t bios_key);

constexpr double min_speed = 1.0 / 16;
constexpr double max_speed = 16;

struct ControlState {
    bool paused = false;
    bool step_pending = false;  // running until the next frame end
    double speed = 1;
    bool overlay = false;

    void apply(Control control);
    // A frame end went by: a step ends there.
    void frame_end();
    // How fast PC time runs against host time.
    double clock_rate() const { return paused ? 0 : speed; }
};

}  // namespace host
