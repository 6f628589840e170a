/*
 * Turns an SDL key press into the BIOS word the PC's keyboard would give. Keys without a printable
 * character are looked up first by key code; the rest must be printable ASCII, and Ctrl, Caps Lock
 * and Shift are applied to them here, since SDL's key code leaves those out.
 */
#if FLICPLAY_HAVE_SDL2
#include "host/window/sdl_keys.h"

#include "host/session/key_mapping.h"

namespace host {
namespace {

std::optional<SpecialKey> special_key(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE: return SpecialKey::escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return SpecialKey::enter;
    case SDLK_TAB: return SpecialKey::tab;
    case SDLK_BACKSPACE: return SpecialKey::backspace;
    case SDLK_UP: return SpecialKey::up;
    case SDLK_DOWN: return SpecialKey::down;
    case SDLK_LEFT: return SpecialKey::left;
    case SDLK_RIGHT: return SpecialKey::right;
    case SDLK_HOME: return SpecialKey::home;
    case SDLK_END: return SpecialKey::end;
    case SDLK_PAGEUP: return SpecialKey::page_up;
    case SDLK_PAGEDOWN: return SpecialKey::page_down;
    case SDLK_INSERT: return SpecialKey::insert;
    case SDLK_DELETE: return SpecialKey::del;
    default: break;
    }
    // Relies on f1 to f12 being consecutive in SpecialKey, as they are in SDL: SDLK_F3 gives f1 +
    // 2.
    if (code >= SDLK_F1 && code <= SDLK_F12) return SpecialKey(int(SpecialKey::f1) + (code - SDLK_F1));
    return std::nullopt;
}

}  // namespace

std::optional<uint16_t> bios_key_for_sdl(const SDL_Keysym& key) {
    bool shift = key.mod & KMOD_SHIFT;
    if (auto special = special_key(key.sym)) return bios_key_for_special(*special, shift);
    // Printable keys carry their unshifted character as the key code.
    if (key.sym < 0x20 || key.sym >= 0x7F) return std::nullopt;
    uint8_t c = uint8_t(key.sym);
    bool letter = c >= 'a' && c <= 'z';
    // Ctrl with a letter gives its ASCII control code: for 'c', 99 - 97 + 1 = 3.
    if (letter && (key.mod & KMOD_CTRL)) return bios_key_for_char(uint8_t(c - 'a' + 1));
    bool caps = letter && (key.mod & KMOD_CAPS);
    // Shift undoes Caps Lock on letters; digits and signs follow Shift alone.
    if (shift != caps) c = shifted_char(c);
    return bios_key_for_char(c);
}

bool is_fullscreen_toggle(const SDL_Keysym& key) {
    if (key.sym == SDLK_f) return !(key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI));  // as in ffplay and mpv
    return key.sym == SDLK_F11 || (key.sym == SDLK_RETURN && (key.mod & KMOD_ALT));
}

}  // namespace host
#endif
