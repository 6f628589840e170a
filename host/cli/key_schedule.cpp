/*
 * Turns a --keys list into ScheduledKey entries and turns an entry back into text for messages.
 * parse_key_list cuts the list at commas and each item at its '@'; key_from_name then reads the
 * name and parse_moment the time. Both report failure by their return value, and parse_key_list
 * alone turns that into a KeyListError. key_item_text goes the other way, and finds the name by
 * trying candidates on key_from_name, so the two directions agree.
 */
#include "host/cli/key_schedule.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/bios/keyboard.h"
#include "pc/clock/tick_clock.h"

namespace host {

namespace {

// Scan codes of the letter keys of the PC keyboard, a to z.
constexpr std::array<uint8_t, 26> letter_scan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

uint16_t word(uint8_t scan, uint8_t ascii) { return uint16_t(scan << 8 | ascii); }

// A number of whole units: digits only.
std::optional<uint64_t> whole_number(std::string_view text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end is compared too: "12x"
    // would otherwise read as 12. A minus sign, or a value beyond 64 bits, sets ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The moment after '@': "2.5s" (seconds of PC time), "40t" (timer ticks),
// "10p" (the tenth keyboard-status poll).
bool parse_moment(std::string_view text, ScheduledKey& key) {
    // One character for the unit and at least one for the number; back() needs a text that is not
    // empty.
    if (text.size() < 2) return false;
    char unit = text.back();
    std::string_view number = text.substr(0, text.size() - 1);
    if (unit == 's') {
        // Plain decimal digits with at most one point, no sign or exponent:
        // checked here, since the browser build's library has no
        // floating-point from_chars.
        size_t digits = 0, points = 0;
        for (char c : number) {
            if (c >= '0' && c <= '9')
                ++digits;
            else if (c == '.')
                ++points;
            else
                return false;
        }
        // "2." and ".5" pass; a lone "." has no digit and fails.
        if (digits == 0 || points > 1) return false;
        const double seconds = std::strtod(std::string(number).c_str(), nullptr);
        // A long row of digits can become infinity, and llround has no defined result for a value
        // out of range, so the bound comes before the conversion.
        if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e9) return false;
        key.at = ScheduledKey::At::pit;
        key.pit_time = uint64_t(std::llround(seconds * double(pc::pit_hz)));
        return true;
    }
    auto count = whole_number(number);
    if (!count) return false;
    if (unit == 't') {
        // Tested before the multiplication, so that the product cannot wrap to an early moment.
        if (*count > (uint64_t(1) << 40)) return false;
        key.at = ScheduledKey::At::pit;
        key.pit_time = *count * pc::pit_per_tick;
        return true;
    }
    if (unit == 'p') {
        if (*count == 0 || *count > UINT32_MAX) return false;  // polls count from 1
        key.at = ScheduledKey::At::poll;
        key.poll = uint32_t(*count);
        return true;
    }
    return false;
}

}  // namespace

std::optional<uint16_t> key_from_name(std::string_view name) {
    // Single characters are matched before lower() is applied, so their case counts: "a" gives
    // 0x1E61 and "A" 0x1E41, one scan code with two ASCII values. Longer names ignore case.
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') return word(letter_scan[c - 'a'], uint8_t(c));
        if (c >= 'A' && c <= 'Z') return word(letter_scan[c - 'A'], uint8_t(c));
        // The digit row runs from 1 to 9 and then 0, so "9" gives scan code 0x0A and "0" needs its
        // own line with 0x0B.
        if (c >= '1' && c <= '9') return word(uint8_t(0x02 + (c - '1')), uint8_t(c));
        if (c == '0') return word(0x0B, '0');
        return std::nullopt;
    }
    std::string n = lower(name);
    if (n == "esc") return pc::keys::esc;
    if (n == "enter") return pc::keys::enter;
    if (n == "space") return pc::keys::space;
    if (n == "tab") return pc::keys::tab;
    if (n == "backspace") return pc::keys::backspace;
    if (n.size() >= 2 && n[0] == 'f') {
        auto number = whole_number(std::string_view(n).substr(1));
        // A leading zero is refused, so "f0" and "f01" name no key. "f10" becomes 0x3B + 9 = 0x44;
        // "f13" passes here and falls through to the end.
        if (!number || n[1] == '0') return std::nullopt;
        // Function keys carry no ASCII; F11 and F12 came with the enhanced keyboard.
        if (*number >= 1 && *number <= 10) return word(uint8_t(0x3B + *number - 1), 0);
        if (*number == 11) return word(0x85, 0);
        if (*number == 12) return word(0x86, 0);
    }
    return std::nullopt;
}

namespace {

// The name key_from_name takes for a BIOS word: the first that gives it.
std::string key_name(uint16_t bios_key) {
    std::vector<std::string> names = {"esc", "enter", "space", "tab", "backspace"};
    for (char c = 'a'; c <= 'z'; ++c) names.emplace_back(1, c);
    for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
    for (int f = 1; f <= 12; ++f) names.push_back("f" + std::to_string(f));
    for (const std::string& name : names) {
        if (key_from_name(name) == bios_key) return name;
    }
    // A word that no candidate gives is shown as its number, which parse_key_list would not read
    // back.
    return "key " + std::to_string(bios_key);
}

// PC time as a --keys moment: whole ticks as ticks, else seconds.
std::string moment_text(uint64_t pit) {
    if (pit % pc::pit_per_tick == 0) return std::to_string(pit / pc::pit_per_tick) + "t";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(pit) / double(pc::pit_hz));
    std::string seconds = text;
    // "2.500" becomes "2.5", and "10.000" becomes "10." and then "10": the erasing stops at the
    // point, so zeros before it stay.
    seconds.erase(seconds.find_last_not_of('0') + 1);
    if (seconds.back() == '.') seconds.pop_back();
    return seconds + "s";
}

}  // namespace

std::string key_item_text(const ScheduledKey& key) {
    const std::string name = key_name(key.key);
    switch (key.at) {
    case ScheduledKey::At::start: return name;
    case ScheduledKey::At::pit: return name + "@" + moment_text(key.pit_time);
    case ScheduledKey::At::poll: return name + "@" + std::to_string(key.poll) + "p";
    }
    return name;
}

std::vector<ScheduledKey> parse_key_list(std::string_view list) {
    std::vector<ScheduledKey> keys;
    // An empty list means no keys, but an empty item within a list is an error: "a," and "a,,b"
    // both throw.
    if (list.empty()) return keys;
    size_t begin = 0;
    while (true) {
        size_t comma = list.find(',', begin);
        std::string_view item =
            list.substr(begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
        if (item.empty()) throw KeyListError("--keys: empty item in \"" + std::string(list) + "\"");
        size_t at = item.find('@');
        // Without an '@' the position is npos, so the name is the whole item and the key keeps its
        // default moment, the start.
        std::string_view name = item.substr(0, at);
        ScheduledKey key;
        auto bios = key_from_name(name);
        if (!bios) throw KeyListError("--keys: unknown key name \"" + std::string(name) + "\"");
        key.key = *bios;
        if (at != std::string_view::npos && !parse_moment(item.substr(at + 1), key)) {
            throw KeyListError("--keys: bad time \"" + std::string(item.substr(at + 1)) + "\" (use 2.5s, 40t or 10p)");
        }
        keys.push_back(key);
        if (comma == std::string_view::npos) break;
        begin = comma + 1;
    }
    return keys;
}

}  // namespace host
