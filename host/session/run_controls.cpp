#include "host/session/run_controls.h"

#include <algorithm>

namespace host {

std::optional<Control> control_for_key(uint16_t bios_key) {
    switch (char(bios_key & 0xFF)) {
    case 'p':
    case 'P':
    case ' ': return Control::pause_toggle;
    case 'n':
    case 'N':
    case '.': return Control::step;
    case '-': return Control::slower;
    case '+':
    case '=': return Control::faster;
    case '0':
    case '1': return Control::normal_speed;
    case 'o':
    case 'O': return Control::overlay_toggle;
    case 's':
    case 'S': return Control::save_picture;
    case 'q':
    case 'Q': return Control::quit;
    case '<': return Control::previous_file;
    case '>': return Control::next_file;
    default: return std::nullopt;
    }
}

void ControlState::apply(Control control) {
    switch (control) {
    case Control::pause_toggle:
        paused = !paused;
        step_pending = false;
        break;
    case Control::step:
        // From a pause: one frame on. While running: stop at the next frame end.
        paused = false;
        step_pending = true;
        break;
    case Control::slower: speed = std::max(min_speed, speed / 2); break;
    case Control::faster: speed = std::min(max_speed, speed * 2); break;
    case Control::normal_speed: speed = 1; break;
    case Control::overlay_toggle: overlay = !overlay; break;
    case Control::save_picture: break;  // the session's to do; no state
    case Control::quit:
    case Control::previous_file:
    case Control::next_file:
        // The program must run on to read the Esc that ends it.
        paused = step_pending = false;
        break;
    }
}

void ControlState::frame_end() {
    if (!step_pending) return;
    step_pending = false;
    paused = true;
}

}  // namespace host
