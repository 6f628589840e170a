#include "host/display.h"

#include <cstdlib>
#include <unistd.h>

#include "host/terminal_display.h"
#if FLICPLAY_HAVE_SDL2
#include "host/sdl_window.h"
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

bool display_server_named() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

// Front ends register here: each kind that a build provides returns its
// display; everything else is headless.
std::unique_ptr<Display> make_display(DisplayKind kind, const Options& options) {
    switch (kind) {
    case DisplayKind::none:
        return nullptr;
    case DisplayKind::window:
        return open_window(options);
    case DisplayKind::terminal:
        return TerminalDisplay::open(options);
    case DisplayKind::auto_select:
        // A window where a display server answers, else the terminal that
        // standard output is, else nothing.
        if (display_server_named()) {
            if (auto window = open_window(options)) return window;
        }
        if (::isatty(STDOUT_FILENO)) return TerminalDisplay::open(options);
        return nullptr;
    }
    return nullptr;
}

}  // namespace host
