// A key pressed in the window, as the PC's keyboard would type it.
#pragma once
#include "host/window/sdl_library.h"
#include <cstdint>
#include <optional>

namespace host {

// The BIOS word of the key, or nothing for keys the PC would not put into
// its buffer (modifiers alone, keys it has no equivalent for).
std::optional<uint16_t> bios_key_for_sdl(const SDL_Keysym& key);

// f, F11 and Alt+Enter switch between window and full screen.
bool is_fullscreen_toggle(const SDL_Keysym& key);

}  // namespace host
