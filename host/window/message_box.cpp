#include "host/window/message_box.h"

#if FLICPLAY_HAVE_SDL2
#include "host/window/sdl_library.h"
#endif

namespace host {

bool show_message_box(const std::string& title, const std::string& text) {
#if FLICPLAY_HAVE_SDL2
    // Needs no SDL_Init: the box opens its own connection to the display
    // server, and fails at once when there is none.
    std::string why;
    if (!load_sdl(why)) return false;
    return sdl().SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
#else
    (void)title;
    (void)text;
    return false;
#endif
}

}  // namespace host
