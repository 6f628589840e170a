// The colours a terminal can show: 24-bit ("truecolour"), the 256 of
// xterm's palette (16 system colours, a 6x6x6 cube and a grey ramp) or the
// 16 ANSI colours. The picture's colours are mapped to the nearest one the
// terminal has, so that it stays recognisable at every depth.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "pc/picture.h"

namespace host {

enum class ColourDepth : uint8_t { truecolour, xterm256, ansi16 };

// The depth a terminal announces: COLORTERM=truecolor or 24bit says 24-bit
// outright; else its terminfo entry's number of colours (`colors`, absent:
// nullopt) decides, 256 or more giving xterm's palette, 2^24 truecolour,
// fewer the 16 ANSI colours.
ColourDepth colour_depth_for(const char* colorterm, std::optional<int> terminfo_colours);

// The terminfo entry's `colors` for $TERM; nullopt when it has none or
// TERM names no entry.
std::optional<int> terminfo_colours();

// A colour as the terminal is told it: a packed 0xRRGGBB for truecolour,
// else the palette index.
using TerminalColour = uint32_t;

TerminalColour terminal_colour(ColourDepth depth, const pc::Rgb& c);

// The index in xterm's 256 colours nearest `c` (cube or grey ramp: the
// system colours 0-15 differ from terminal to terminal).
uint8_t nearest_xterm256(const pc::Rgb& c);
// The nearest of the 16 ANSI colours as xterm shows them.
uint8_t nearest_ansi16(const pc::Rgb& c);

// The SGR parameters for `colour` as foreground or background, without
// ESC [ and m: "38;2;R;G;B", "48;5;N", "31", "102", ...
void append_sgr_colour(std::string& out, ColourDepth depth, bool foreground, TerminalColour colour);

// The value of --terminal-colors: "24bit", "256" or "16"; nullopt for
// anything else.
std::optional<ColourDepth> colour_depth_named(const std::string& name);

}  // namespace host
