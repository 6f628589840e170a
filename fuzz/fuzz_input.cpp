/*
 * Splits a fuzz input into run settings and an animation, and builds such inputs from chosen
 * settings. Decoding takes two control bytes, then the key pairs, and leaves the rest as
 * animation, so the key count decides where the animation begins; encoding lays the bytes down in
 * the same order. The speed limiter works separately, patching the animation's header in place.
 */
#include "fuzz_input.h"

namespace fuzzin {

namespace {
constexpr size_t control_size = 2;
constexpr uint8_t outputs_flags = 0x0F;  // COUNT code 3 and console code 3
constexpr uint16_t fli_magic = 0xAF11;
constexpr uint16_t flc_magic = 0xAF12;
constexpr size_t magic_offset = 4;
constexpr size_t speed_offset = 16;
// FLI: 11 * 1429 / 5500 = 2 ticks; FLC: 219 / 55 = 3 ticks.
constexpr uint32_t fli_speed_limit = 12;
constexpr uint32_t flc_speed_limit = 220;
}  // namespace

std::optional<Input> decode(const uint8_t* data, size_t size) {
    if (size < control_size) return std::nullopt;
    Input input;
    Control& c = input.control;
    const uint8_t flags = data[0];
    c.count = uint16_t((flags & 3) % 3 + 1);
    switch ((flags >> 2) & 3) {
    case 1: c.console = Console::ansi; break;
    case 2: c.console = Console::plain; break;
    default: c.console = Console::redirected; break;
    }
    c.write_outputs = (flags & outputs_flags) == outputs_flags;
    c.lower_case_name = (flags & 0x10) != 0;
    c.start_mode = data[1];
    size_t pos = control_size;
    const unsigned key_count = flags >> 5;
    // A pair needs both bytes: with three keys announced but five bytes left, two are read and the
    // odd byte starts the animation.
    for (unsigned k = 0; k < key_count && pos + 2 <= size; ++k, pos += 2) {
        c.keys.push_back(ScheduledKey{uint32_t(data[pos]) + 1, key_table[data[pos + 1] & 7]});
    }
    input.animation.assign(data + pos, data + size);
    return input;
}

std::vector<uint8_t> encode(uint16_t count, Console console, uint8_t start_mode,
                            const std::vector<std::pair<uint8_t, uint8_t>>& poll_and_key_index,
                            const std::vector<uint8_t>& animation, bool write_outputs) {
    const uint8_t console_bits = console == Console::ansi ? 1 : console == Console::plain ? 2 : 0;
    const auto keys = uint8_t(poll_and_key_index.size() > 7 ? 7 : poll_and_key_index.size());
    // For counts from 1 up neither code reaches 3 here, so only write_outputs gives 0Fh. Count 2
    // with ansi gives 1 | 4 = 5. Bit 4 stays clear, so the name decodes as upper case.
    const uint8_t count_and_console = write_outputs ? outputs_flags : uint8_t(((count - 1) % 3) | console_bits << 2);
    std::vector<uint8_t> out;
    out.push_back(uint8_t(count_and_console | keys << 5));
    out.push_back(start_mode);
    for (size_t k = 0; k < keys; ++k) {
        // Undoes decode's + 1; a poll of 0 wraps to 255 and comes back as 256.
        out.push_back(uint8_t(poll_and_key_index[k].first - 1));
        out.push_back(poll_and_key_index[k].second);
    }
    out.insert(out.end(), animation.begin(), animation.end());
    return out;
}

void tame_speed(std::vector<uint8_t>& a) {
    if (a.size() < magic_offset + 2) return;
    const uint16_t magic = uint16_t(a[magic_offset] | a[magic_offset + 1] << 8);
    // Bytes beyond a truncated header read as 0 and writes there are dropped, so the animation
    // never changes length.
    auto byte = [&](size_t i) -> uint32_t { return i < a.size() ? a[i] : 0; };
    auto put = [&](size_t i, uint32_t v) {
        if (i < a.size()) a[i] = uint8_t(v);
    };
    if (magic == fli_magic) {
        const uint32_t speed = (byte(speed_offset) | byte(speed_offset + 1) << 8) % fli_speed_limit;
        put(speed_offset, speed);
        put(speed_offset + 1, 0);
    } else if (magic == flc_magic) {
        uint32_t speed = 0;
        for (size_t i = 0; i < 4; ++i) speed |= byte(speed_offset + i) << (8 * i);
        // Speeds under the limit stay as they are; 1000 becomes 120, which is 2 ticks.
        speed %= flc_speed_limit;
        for (size_t i = 0; i < 4; ++i) put(speed_offset + i, speed >> (8 * i));
    }
}

}  // namespace fuzzin
