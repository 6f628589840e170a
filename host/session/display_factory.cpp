#include "host/session/display.h"

#include <cstdlib>
#include <unistd.h>

#include "host/terminal/terminal_display.h"
#if FLICPLAY_HAVE_SDL2
#include "host/window/sdl_window.h"
#endif

namespace host {

namespace {

std::unique_ptr<Display> open_window(const Options& options) {
#if FLICPLAY_HAVE_SDL2
    return SdlWindow::open(options);
#else
    (void)options;
    return nullptr;
#endif
}

bool variable_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool display_server_named() { return variable_set("DISPLAY") || variable_set("WAYLAND_DISPLAY"); }

// Without a display server SDL falls back to its offscreen driver: a
// window that nobody sees. A driver named in SDL_VIDEODRIVER is taken as
// asked for.
bool window_can_be_seen() { return display_server_named() || variable_set("SDL_VIDEODRIVER"); }

}  // namespace

// Front ends register here: each kind that a build provides returns its
// display; everything else is headless.
std::unique_ptr<Display> make_display(DisplayKind kind, const Options& options, StdoutConsole* program_output) {
    switch (kind) {
    case DisplayKind::none: return nullptr;
    case DisplayKind::window: return window_can_be_seen() ? open_window(options) : nullptr;
    case DisplayKind::terminal: return TerminalDisplay::open(options, program_output);
    case DisplayKind::auto_select:
        // A window where a display server answers, else the terminal that
        // standard output is, else nothing.
        if (display_server_named()) {
            if (auto window = open_window(options)) return window;
        }
        if (::isatty(STDOUT_FILENO)) return TerminalDisplay::open(options, program_output);
        return nullptr;
    }
    return nullptr;
}

}  // namespace host
