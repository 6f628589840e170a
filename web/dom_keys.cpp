/*
 * Turns a DOM key name into a BIOS key word in two steps: a table of named keys first, then single
 * printable ASCII characters. The word itself comes from the host's key mapping; this code only
 * picks the key to ask for. A name that fits neither step yields nothing.
 */
#include "web/dom_keys.h"

#include <array>
#include <utility>

#include "host/session/key_mapping.h"

namespace web {

namespace {

using host::SpecialKey;

constexpr std::array<std::pair<std::string_view, SpecialKey>, 27> named_keys = {{
    {"Escape", SpecialKey::escape},
    {"Esc", SpecialKey::escape},
    {"Enter", SpecialKey::enter},
    {"Tab", SpecialKey::tab},
    {"Backspace", SpecialKey::backspace},
    {"ArrowUp", SpecialKey::up},
    {"ArrowDown", SpecialKey::down},
    {"ArrowLeft", SpecialKey::left},
    {"ArrowRight", SpecialKey::right},
    {"Home", SpecialKey::home},
    {"End", SpecialKey::end},
    {"PageUp", SpecialKey::page_up},
    {"PageDown", SpecialKey::page_down},
    {"Insert", SpecialKey::insert},
    {"Delete", SpecialKey::del},
    {"F1", SpecialKey::f1},
    {"F2", SpecialKey::f2},
    {"F3", SpecialKey::f3},
    {"F4", SpecialKey::f4},
    {"F5", SpecialKey::f5},
    {"F6", SpecialKey::f6},
    {"F7", SpecialKey::f7},
    {"F8", SpecialKey::f8},
    {"F9", SpecialKey::f9},
    {"F10", SpecialKey::f10},
    {"F11", SpecialKey::f11},
    {"F12", SpecialKey::f12},
}};

}  // namespace

std::optional<uint16_t> bios_key_for_dom(std::string_view key, DomModifiers modifiers) {
    // Only Shift reaches the mapping here; Ctrl has no effect on a named key.
    for (const auto& [name, special] : named_keys)
        if (key == name) return host::bios_key_for_special(special, modifiers.shift);
    // A printable key is its character, one byte of ASCII.
    if (key.size() != 1) return std::nullopt;
    const uint8_t c = uint8_t(key[0]);
    if (c < 0x20 || c >= 0x7F) return std::nullopt;
    // Either case gives the same control code: 'C' (0x43) becomes 0x63 with bit 0x20 set, less
    // 0x61 plus 1 is 3.
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Ctrl with a letter types the letter's control code, as on the PC.
    if (letter && modifiers.ctrl) return host::bios_key_for_char(uint8_t((c | 0x20) - 'a' + 1));
    // Ctrl with a digit or sign also ends here, as the plain character.
    return host::bios_key_for_char(c);
}

}  // namespace web
