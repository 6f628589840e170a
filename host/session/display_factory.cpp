#include "host/session/display.h"

#include <cstdlib>
#include <unistd.h>

#include "host/terminal/terminal_display.h"
#if FLICPLAY_HAVE_SDL2
#include "host/window/sdl_window.h"
#endif

namespace host {

namespace {

bool variable_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

bool display_server_named() { return variable_set("DISPLAY") || variable_set("WAYLAND_DISPLAY"); }

std::unique_ptr<Display> open_window(const Options& options, std::string& problem) {
    // Without a display server named SDL would fall back to a driver that
    // shows nothing; a driver named in SDL_VIDEODRIVER is taken as asked for.
    if (!display_server_named() && !variable_set("SDL_VIDEODRIVER")) {
        problem = "no display server (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
#if FLICPLAY_HAVE_SDL2
    return SdlWindow::open(options, problem);
#else
    (void)options;
    problem = "this flicplay was built without SDL";
    return nullptr;
#endif
}

}  // namespace

// Front ends register here: each kind that a build provides returns its
// display; everything else is headless.
DisplayChoice make_display(DisplayKind kind, const Options& options, StdoutConsole* program_output,
                           const std::function<void(const std::string&)>& hint) {
    DisplayChoice choice;
    switch (kind) {
    case DisplayKind::none: break;
    case DisplayKind::window:
        choice.display = open_window(options, choice.problem);
        if (choice.display) break;
        choice.problem = "cannot open a window: " + choice.problem;
        break;
    case DisplayKind::terminal:
        choice.display = TerminalDisplay::open(options, program_output);
        if (!choice.display) choice.problem = "cannot show the picture in the terminal: there is no terminal here";
        break;
    case DisplayKind::auto_select: {
        // A window where a display server answers, else the terminal that
        // standard output is, else nothing. A display server that is named
        // but does not answer is worth a word: the user expected a window.
        std::string problem;
        if (display_server_named()) {
            choice.display = open_window(options, problem);
            if (choice.display) break;
        }
        const bool terminal = ::isatty(STDOUT_FILENO);
        if (!problem.empty() && hint) {
            hint("no window: " + problem + (terminal ? "; playing in the terminal" : "; playing headless"));
        }
        if (terminal) choice.display = TerminalDisplay::open(options, program_output);
        break;
    }
    }
    return choice;
}

}  // namespace host
