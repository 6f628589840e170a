#include "host/session/run_controls.h"

#include <algorithm>

namespace host {

namespace {

// Keys without a character of their own, by scan code (the cursor keys,
// which the BIOS gives an ASCII byte of 00h or E0h).
std::optional<Control> control_for_scan_code(uint8_t scan_code) {
    switch (scan_code) {
    case 0x4B: return Control::step_back;     // Left
    case 0x4D: return Control::step;          // Right
    case 0x48: return Control::forward_ten;   // Up
    case 0x50: return Control::back_ten;      // Down
    case 0x49: return Control::pass_back;     // PgUp
    case 0x51: return Control::pass_forward;  // PgDn
    case 0x47: return Control::first;         // Home
    default: return std::nullopt;
    }
}

}  // namespace

bool is_seek(Control control) {
    switch (control) {
    case Control::step_back:
    case Control::back_ten:
    case Control::forward_ten:
    case Control::pass_back:
    case Control::pass_forward:
    case Control::first: return true;
    default: return false;
    }
}

std::optional<Control> control_for_key(uint16_t bios_key) {
    const uint8_t ascii = uint8_t(bios_key & 0xFF);
    if (ascii == 0x00 || ascii == 0xE0) return control_for_scan_code(uint8_t(bios_key >> 8));
    switch (char(ascii)) {
    case ',': return Control::step_back;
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
    default: break;  // seeks: the session's
    }
}

void ControlState::frame_end() {
    if (!step_pending) return;
    step_pending = false;
    paused = true;
}

}  // namespace host
