// A key pressed on the page, as the PC's keyboard would type it: the
// browser names keys by the DOM's KeyboardEvent.key ("a", "A", "Escape",
// "ArrowUp", "F5"), already shifted for printable keys on the user's own
// keyboard layout.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace web {

struct DomModifiers {
    bool shift = false;
    bool ctrl = false;
};

// The BIOS word of the key, or nothing for keys the PC would not put into
// its buffer (modifiers alone, dead keys, characters beyond ASCII).
std::optional<uint16_t> bios_key_for_dom(std::string_view key, DomModifiers modifiers);

}  // namespace web
