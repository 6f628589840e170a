/*
 * Picks how many colours the terminal is driven with, reduces picture colours to that depth and
 * writes them as SGR parameters. The depth comes from a named option or, failing that, from
 * COLORTERM and the terminfo count. It must then be the same in terminal_colour() and
 * append_sgr_colour(), since the packed value alone doesn't tell an RGB colour from a palette
 * index. No state is kept between calls.
 */
#include "host/terminal/terminal_colours.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#if FLICPLAY_HAVE_TINFO
// Last: the header defines a macro for every capability's name.
#include <term.h>
#endif

namespace host {
namespace {

constexpr std::array<uint8_t, 6> cube_levels = {0, 95, 135, 175, 215, 255};

// xterm's own values of the 16 ANSI colours.
constexpr std::array<pc::Rgb, 16> ansi_colours = {{{0, 0, 0},
                                                   {205, 0, 0},
                                                   {0, 205, 0},
                                                   {205, 205, 0},
                                                   {0, 0, 238},
                                                   {205, 0, 205},
                                                   {0, 205, 205},
                                                   {229, 229, 229},
                                                   {127, 127, 127},
                                                   {255, 0, 0},
                                                   {0, 255, 0},
                                                   {255, 255, 0},
                                                   {92, 92, 255},
                                                   {255, 0, 255},
                                                   {0, 255, 255},
                                                   {255, 255, 255}}};

// Squared and unrooted, so it serves only to compare candidates; the largest result, 9 * 255 * 255
// = 585225, fits an int.
int distance(const pc::Rgb& a, const pc::Rgb& b) {
    // Weighted as the eye weighs them: green most, blue least.
    int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The levels are unevenly spaced, so they are searched rather than computed: 47 gives level 0, 48
// gives level 1 (95). A tie keeps the lower level, as 115 does between 95 and 135.
int nearest_cube_level(uint8_t v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(cube_levels[size_t(i)] - v) < std::abs(cube_levels[size_t(best)] - v)) best = i;
    return best;
}

void append_number(std::string& out, unsigned value) {
    // Room for the ten digits of a 32-bit value; to_chars writes no terminating null, hence the
    // append by range.
    char buffer[12];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

}  // namespace

ColourDepth colour_depth_for(const char* colorterm, std::optional<int> terminfo_colours) {
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return ColourDepth::truecolour;
    // Tested before 256, which such a count would also pass.
    if (terminfo_colours && *terminfo_colours >= (1 << 24)) return ColourDepth::truecolour;
    if (terminfo_colours && *terminfo_colours >= 256) return ColourDepth::xterm256;
    return ColourDepth::ansi16;
}

std::optional<int> terminfo_colours() {
#if FLICPLAY_HAVE_TINFO
    const char* term = std::getenv("TERM");
    if (!term || !*term) return std::nullopt;
    int error = 0;
    // With an error pointer it says nothing on a missing entry.
    if (setupterm(term, STDOUT_FILENO, &error) != 0) return std::nullopt;  // 0: OK
    const int colours = tigetnum(const_cast<char*>("colors"));
    // Frees what setupterm() allocated, so the number has to be read before this.
    del_curterm(cur_term);
    // tigetnum() answers -1 for an absent capability and -2 for one that is not numeric.
    if (colours <= 0) return std::nullopt;
    return colours;
#else
    return std::nullopt;
#endif
}

uint8_t nearest_xterm256(const pc::Rgb& c) {
    const int r = nearest_cube_level(c.r), g = nearest_cube_level(c.g), b = nearest_cube_level(c.b);
    const pc::Rgb cube{cube_levels[size_t(r)], cube_levels[size_t(g)], cube_levels[size_t(b)]};
    // The ramp's 24 greys: 8, 18, ..., 238.
    const int mean = (c.r + c.g + c.b) / 3;
    // Adding 5 rounds to the nearest grey: a mean of 128 gives 125 / 10 = 12, level 128. The clamp
    // holds means near white, such as 255 (25), to the last step.
    const int step = std::clamp((mean - 8 + 5) / 10, 0, 23);
    const uint8_t level = uint8_t(8 + 10 * step);
    const pc::Rgb grey{level, level, level};
    // A tie goes to the cube. Black is nearer cube level 0 than grey 8 and gives 16; pure red
    // gives 16 + 36 * 5 = 196.
    if (distance(c, grey) < distance(c, cube)) return uint8_t(232 + step);
    return uint8_t(16 + 36 * r + 6 * g + b);
}

uint8_t nearest_ansi16(const pc::Rgb& c) {
    uint8_t best = 0;
    // Equal distances keep the lower index.
    for (uint8_t i = 1; i < ansi_colours.size(); ++i)
        if (distance(c, ansi_colours[i]) < distance(c, ansi_colours[best])) best = i;
    return best;
}

TerminalColour terminal_colour(ColourDepth depth, const pc::Rgb& c) {
    switch (depth) {
    case ColourDepth::truecolour: return TerminalColour(c.r) << 16 | TerminalColour(c.g) << 8 | c.b;
    case ColourDepth::xterm256: return nearest_xterm256(c);
    case ColourDepth::ansi16: return nearest_ansi16(c);
    }
    return 0;
}

void append_sgr_colour(std::string& out, ColourDepth depth, bool foreground, TerminalColour colour) {
    switch (depth) {
    case ColourDepth::truecolour:
        out += foreground ? "38;2;" : "48;2;";
        append_number(out, colour >> 16 & 0xFF);
        out += ';';
        append_number(out, colour >> 8 & 0xFF);
        out += ';';
        append_number(out, colour & 0xFF);
        return;
    case ColourDepth::xterm256:
        out += foreground ? "38;5;" : "48;5;";
        append_number(out, colour);
        return;
    // Bright colours start at index 8, so 8 is taken off their base: 9 gives 82 + 9 = 91 in front
    // and 101 behind, while 1 gives 31 and 41.
    case ColourDepth::ansi16:
        // 30-37 and 90-97 (bright) for the foreground, 40-47 and 100-107 behind.
        append_number(out, (colour < 8 ? 30 : 90 - 8) + (foreground ? 0 : 10) + colour);
        return;
    }
}

// Matches exactly; on nullopt TerminalDisplay::open() uses the depth the terminal announces.
std::optional<ColourDepth> colour_depth_named(const std::string& name) {
    if (name == "24bit") return ColourDepth::truecolour;
    if (name == "256") return ColourDepth::xterm256;
    if (name == "16") return ColourDepth::ansi16;
    return std::nullopt;
}

}  // namespace host
