// What a key on the host's keyboard types on the PC's: the BIOS word
// (scan code << 8 | ASCII) that INT 16h hands the program, as a US keyboard
// makes it. Front ends name keys in these terms and hand the words on.
#pragma once
#include <cstdint>
#include <optional>

namespace host {

// Keys that are not a character of their own. Enter, Esc, Tab and
// Backspace are also reached through their control characters.
enum class SpecialKey : uint8_t {
    escape,
    enter,
    tab,
    backspace,
    up,
    down,
    left,
    right,
    home,
    end,
    page_up,
    page_down,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

// The word for an ASCII character as typed: a capital or a symbol is the
// shifted key, a control character (01h-1Ah) is Ctrl with the letter's key,
// 7Fh is Backspace as terminals send it. Nothing for what no key types.
std::optional<uint16_t> bios_key_for_char(uint8_t c);

// The character a key gives with Shift on a US keyboard: 'a' gives 'A',
// '1' gives '!'; any other character stays as it is.
uint8_t shifted_char(uint8_t c);

// The word for a special key, with Shift held or not. Keys without an
// ASCII code carry 00h in the low byte, as the BIOS stores them.
uint16_t bios_key_for_special(SpecialKey key, bool shift);

}  // namespace host
