#include "host/terminal/terminal_key_decoder.h"

#include <charconv>

#include "host/session/key_mapping.h"

namespace host {
namespace {

constexpr uint8_t esc_byte = 0x1B;
constexpr uint8_t ctrl_c = 0x03;

struct KeyChoice {
    std::optional<SpecialKey> key;
    bool shift = false;
};

// The numbered keys of "ESC [ n ~" as VT220 and xterm send them.
std::optional<SpecialKey> tilde_key(int n) {
    switch (n) {
    case 1:
    case 7: return SpecialKey::home;
    case 2: return SpecialKey::insert;
    case 3: return SpecialKey::del;
    case 4:
    case 8: return SpecialKey::end;
    case 5: return SpecialKey::page_up;
    case 6: return SpecialKey::page_down;
    case 11: return SpecialKey::f1;
    case 12: return SpecialKey::f2;
    case 13: return SpecialKey::f3;
    case 14: return SpecialKey::f4;
    case 15: return SpecialKey::f5;
    case 17: return SpecialKey::f6;
    case 18: return SpecialKey::f7;
    case 19: return SpecialKey::f8;
    case 20: return SpecialKey::f9;
    case 21: return SpecialKey::f10;
    case 23: return SpecialKey::f11;
    case 24: return SpecialKey::f12;
    default: return std::nullopt;
    }
}

// The key a final byte names when it needs no number: cursor keys, Home and
// End, and F1-F4 of the SS3 form.
std::optional<SpecialKey> letter_key(char final) {
    switch (final) {
    case 'A': return SpecialKey::up;
    case 'B': return SpecialKey::down;
    case 'C': return SpecialKey::right;
    case 'D': return SpecialKey::left;
    case 'H': return SpecialKey::home;
    case 'F': return SpecialKey::end;
    case 'P': return SpecialKey::f1;
    case 'Q': return SpecialKey::f2;
    case 'R': return SpecialKey::f3;
    case 'S': return SpecialKey::f4;
    case 'M': return SpecialKey::enter;  // keypad Enter in application mode
    default: return std::nullopt;
    }
}

// "n;m": the key number and the xterm modifier (1 + 1 for Shift + ...).
void parse_parameters(std::string_view params, int& number, int& modifier) {
    number = 0;
    modifier = 1;
    auto semicolon = params.find(';');
    std::string_view first = params.substr(0, semicolon);
    std::from_chars(first.data(), first.data() + first.size(), number);
    if (semicolon != std::string_view::npos) {
        std::string_view second = params.substr(semicolon + 1);
        std::from_chars(second.data(), second.data() + second.size(), modifier);
    }
}

// A complete sequence: ESC, '[' or 'O', parameters, final byte.
KeyChoice decode_sequence(std::string_view seq) {
    char introducer = seq[1];
    char final = seq.back();
    if (introducer == 'O') return {letter_key(final), false};
    std::string_view params = seq.substr(2, seq.size() - 3);
    if (!params.empty() && params[0] == '[') {
        // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
        if (final >= 'A' && final <= 'E') return {SpecialKey(int(SpecialKey::f1) + (final - 'A')), false};
        return {};
    }
    int number = 0, modifier = 1;
    parse_parameters(params, number, modifier);
    bool shift = modifier >= 2 && ((modifier - 1) & 1);
    if (final == '~') return {tilde_key(number), shift};
    if (final == 'Z') return {SpecialKey::tab, true};
    return {letter_key(final), shift};
}

bool is_final_byte(uint8_t b) { return b >= 0x40 && b <= 0x7E; }
bool is_parameter_byte(uint8_t b) { return b >= 0x20 && b <= 0x3F; }

void type_char(uint8_t byte, InputSink& sink) {
    if (byte == ctrl_c) {
        sink.quit_requested();
        return;
    }
    if (auto key = bios_key_for_char(byte)) sink.key_typed(*key);
}

}  // namespace

void TerminalKeyDecoder::feed(std::string_view bytes, int64_t now_ns, InputSink& sink) {
    for (char c : bytes) take_byte(uint8_t(c), now_ns, sink);
}

void TerminalKeyDecoder::take_byte(uint8_t byte, int64_t now_ns, InputSink& sink) {
    if (pending_.empty()) {
        if (byte == esc_byte) {
            pending_.assign(1, char(byte));
            pending_since_ = now_ns;
        } else {
            type_char(byte, sink);
        }
        return;
    }
    if (pending_.size() == 1) {
        if (byte == '[' || byte == 'O') {
            pending_.push_back(char(byte));
            return;
        }
        // ESC then a key: Esc itself when it had stood alone long enough,
        // else the Alt form of the key, which the PC's BIOS would type as
        // the key alone for our purposes.
        bool lone = now_ns - pending_since_ >= escape_wait_ns;
        pending_.clear();
        if (lone || byte == esc_byte) sink.key_typed(bios_key_for_special(SpecialKey::escape, false));
        take_byte(byte, now_ns, sink);
        return;
    }
    bool linux_function_key = pending_ == "\x1b[[";
    if (pending_ == "\x1b[" && byte == '[') {
        pending_.push_back(char(byte));
        return;
    }
    if (pending_[1] == '[' && !linux_function_key && is_parameter_byte(byte)) {
        pending_.push_back(char(byte));
        return;
    }
    if (is_final_byte(byte)) {
        pending_.push_back(char(byte));
        finish_sequence(sink);
        return;
    }
    // Not part of any sequence: drop what was pending, read the byte anew.
    pending_.clear();
    take_byte(byte, now_ns, sink);
}

void TerminalKeyDecoder::finish_sequence(InputSink& sink) {
    KeyChoice choice = decode_sequence(pending_);
    pending_.clear();
    if (choice.key) sink.key_typed(bios_key_for_special(*choice.key, choice.shift));
}

void TerminalKeyDecoder::idle(int64_t now_ns, InputSink& sink) {
    if (pending_.empty() || now_ns - pending_since_ < escape_wait_ns) return;
    bool lone = pending_.size() == 1;
    pending_.clear();
    if (lone) sink.key_typed(bios_key_for_special(SpecialKey::escape, false));
}

std::optional<int64_t> TerminalKeyDecoder::settle_time() const {
    if (pending_.empty()) return std::nullopt;
    return pending_since_ + escape_wait_ns;
}

}  // namespace host
