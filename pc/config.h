// How a virtual PC is built: the clock it runs on and the state it starts in.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

enum class ClockKind { real, virtual_time };

// What stands behind DOS standard output.
enum class ConsoleKind {
    ansi,        // a console with an ANSI driver: ESC[2J clears the page and homes the cursor
    plain,       // a console without one: the bytes are printed into the text page
    redirected,  // standard output goes to a file or pipe; the text page is not touched
};

struct Config {
    ClockKind clock = ClockKind::real;
    uint32_t clock_start_ticks = 0;  // tick count at power-on; real clock: from local midnight unless set
    bool clock_start_given = false;
    uint8_t start_mode = 0x03;  // BIOS mode the PC is in when the program starts
    ConsoleKind console = ConsoleKind::redirected;
    std::string command_line;  // shown after the DOS prompt on the start-up text page: "FLICPLAY ANIM.FLC 2"
};

}  // namespace pc
