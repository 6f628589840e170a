/*
 * Turns characters and special keys into the BIOS words a US keyboard would produce, scan code in
 * the high byte and ASCII in the low one. The keyboard rows are the single source: the compiler
 * expands them into a table from character to scan code, which the character lookup reads, while
 * the shift lookup searches the rows themselves. Special keys bypass the table and are answered
 * from fixed codes.
 */
#include "host/session/key_mapping.h"

#include <array>
#include <string_view>

namespace host {
namespace {

// One row of the US keyboard: the characters on consecutive scan codes,
// unshifted and shifted.
struct KeyRow {
    uint8_t first_scan;
    std::string_view plain;
    std::string_view shifted;
};

constexpr KeyRow key_rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

constexpr std::array<uint8_t, 128> make_scan_table() {
    std::array<uint8_t, 128> scan{};
    for (const KeyRow& row : key_rows) {
        for (size_t i = 0; i < row.plain.size(); ++i) {
            // Both characters of a key get the same scan code, so the two strings of a row must
            // have equal length: 'c' and 'C' at index 3 of the last row both give 2Eh.
            scan[uint8_t(row.plain[i])] = uint8_t(row.first_scan + i);
            scan[uint8_t(row.shifted[i])] = uint8_t(row.first_scan + i);
        }
    }
    scan[' '] = 0x39;
    // Ctrl+letter types the letter's control code on the letter's key.
    for (uint8_t c = 0x01; c <= 0x1A; ++c) scan[c] = scan['a' + c - 1];
    // These follow the Ctrl+letter loop because they overwrite its entries: 08h would otherwise
    // stay on the H key.
    scan[0x08] = 0x0E;  // Backspace
    scan[0x09] = 0x0F;  // Tab
    scan[0x0D] = 0x1C;  // Enter
    scan[0x1B] = 0x01;  // Esc
    return scan;
}

constexpr std::array<uint8_t, 128> scan_for_char = make_scan_table();

constexpr uint16_t word(uint8_t scan, uint8_t ascii) { return uint16_t(scan << 8 | ascii); }

}  // namespace

std::optional<uint16_t> bios_key_for_char(uint8_t c) {
    if (c == 0x7F) return word(0x0E, 0x08);
    // The range test must come first, as the table ends at 7Fh. A scan code of 0 marks a character
    // without a key, NUL included.
    if (c >= 0x80 || scan_for_char[c] == 0) return std::nullopt;
    return word(scan_for_char[c], c);
}

uint8_t shifted_char(uint8_t c) {
    for (const KeyRow& row : key_rows) {
        auto at = row.plain.find(char(c));
        if (at != std::string_view::npos) return uint8_t(row.shifted[at]);
    }
    return c;
}

uint16_t bios_key_for_special(SpecialKey key, bool shift) {
    switch (key) {
    case SpecialKey::escape: return word(0x01, 0x1B);
    case SpecialKey::enter: return word(0x1C, 0x0D);
    case SpecialKey::tab: return shift ? word(0x0F, 0x00) : word(0x0F, 0x09);
    case SpecialKey::backspace: return word(0x0E, 0x08);
    case SpecialKey::up: return word(0x48, 0);
    case SpecialKey::down: return word(0x50, 0);
    case SpecialKey::left: return word(0x4B, 0);
    case SpecialKey::right: return word(0x4D, 0);
    case SpecialKey::home: return word(0x47, 0);
    case SpecialKey::end: return word(0x4F, 0);
    case SpecialKey::page_up: return word(0x49, 0);
    case SpecialKey::page_down: return word(0x51, 0);
    case SpecialKey::insert: return word(0x52, 0);
    case SpecialKey::del: return word(0x53, 0);
    case SpecialKey::f11: return word(shift ? 0x87 : 0x85, 0);
    case SpecialKey::f12: return word(shift ? 0x88 : 0x86, 0);
    default: break;
    }
    // F1-F10 lie on consecutive scan codes; Shift moves them to 54h-5Dh.
    int n = int(key) - int(SpecialKey::f1);
    // Needs f1 to f10 declared in sequence: Shift+F3 has n = 2 and gives 56h.
    return word(uint8_t((shift ? 0x54 : 0x3B) + n), 0);
}

}  // namespace host
