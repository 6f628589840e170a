/*
 * Registers a callback for Xlib's fatal IO errors if SDL reports its x11 driver; builds without
 * SDL2 or X11 get an empty function instead.
 */
#include "host/window/x_connection_watch.h"

#if FLICPLAY_HAVE_SDL2 && FLICPLAY_HAVE_X11
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "host/output_paths/output_file.h"
#include "host/session/exit_status.h"
#include "host/window/sdl_library.h"

namespace host {

namespace {

int on_connection_lost(::Display* display) {
    remove_held_temporaries();
    const char* name = display ? DisplayString(display) : nullptr;
    std::fprintf(stderr, "flicplay: the window is gone: lost the connection to the X server%s%s\n",
                 name && *name ? " " : "", name ? name : "");
    // _exit flushes no stdio buffers, so the message is pushed out first.
    std::fflush(stderr);
    // Not exit(): its handlers and destructors would reach the dead
    // connection again through SDL.
    ::_exit(status::internal);
}

}  // namespace

// Call after SDL's video starts: until then the driver name is null and no handler is installed.
void watch_x_connection() {
    const char* driver = sdl().SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(on_connection_lost);
}

}  // namespace host

#else

namespace host {

void watch_x_connection() {}

}  // namespace host

#endif
