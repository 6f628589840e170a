/*
 * Scans trace lines once, from the successful open of the animation to the next file close, and
 * sums up what the pass did. A folded line counts as often as its suffix says.
 */
#include "support/pass_trace.h"

namespace fixture {

namespace {

bool starts_with(const std::string& line, const std::string& prefix) {
    return line.compare(0, prefix.size(), prefix) == 0;
}

// A line the trace folded from N equal events ends in " xN".
uint64_t repeats(const std::string& line) {
    // A suffix that is not all digits, or is empty, counts as one event: "x" alone gives 1, " x12"
    // gives 12.
    const size_t x = line.rfind(" x");
    if (x == std::string::npos || x + 2 >= line.size() ||
        line.find_first_not_of("0123456789", x + 2) != std::string::npos)
        return 1;
    return std::stoull(line.substr(x + 2));
}

// The hexadecimal value after `key` ("ax=") in `line`.
uint64_t hex_after(const std::string& line, const std::string& key) {
    const size_t at = line.find(key);
    // At most four characters are parsed; a missing key gives 0.
    return at == std::string::npos ? 0 : std::stoull(line.substr(at + key.size(), 4), nullptr, 16);
}

}  // namespace

PassTrace read_pass_trace(const std::vector<std::string>& lines, const std::string& animation_name) {
    PassTrace pass;
    const std::string open = "int21 3D open \"" + animation_name + "\"";
    size_t i = 0;
    while (i < lines.size() && !starts_with(lines[i], open)) ++i;
    if (i == lines.size() || lines[i].find("cf=0") == std::string::npos) return pass;
    pass.animation_opened = true;
    uint32_t palettes = 0;
    bool header_read = false;
    for (++i; i < lines.size() && !starts_with(lines[i], "int21 3E"); ++i) {
        const std::string& line = lines[i];
        if (starts_with(line, "int21 3F")) {
            // The first read is the header and is left out. A later line with ax=0080 folded x3
            // adds 128 * 3 = 384.
            if (header_read) pass.bytes_loaded += hex_after(line, "ax=") * repeats(line);
            header_read = true;
        } else if (starts_with(line, "in8 3DA -> ")) {
            if (hex_after(line, "-> ") & 0x08) palettes += uint32_t(repeats(line));
        } else if (starts_with(line, "int16 01")) {
            // Palettes belong to the first of several folded frame ends: 2 palettes before " x3"
            // give 2, 0, 0.
            for (uint64_t n = repeats(line); n > 0; --n) {
                pass.palettes_per_frame.push_back(palettes);
                palettes = 0;
            }
        }
    }
    return pass;
}

}  // namespace fixture
