// DOS standard output on the virtual PC: the bytes go to the host's
// console sink, and, when standard output is the screen, onto the text
// page, with or without an ANSI driver.
#include "pc/dos/console.h"

#include <string>

#include "pc/dos/console_ansi.h"
#include "pc/dos/console_text_page.h"

namespace pc {

// Standard output of the virtual DOS is unbuffered as far as the program
// can tell: each call reaches the host's sink before it returns.
void console_write(Machine& m, const char* bytes, size_t count) {
    if (count == 0) return;
    if (m.platform.console) m.platform.console->write(bytes, count);
    switch (m.config.console) {
    case ConsoleKind::ansi: ansi_write(m, reinterpret_cast<const uint8_t*>(bytes), count); break;
    case ConsoleKind::plain:
        for (size_t i = 0; i < count; ++i) teletype_byte(m, uint8_t(bytes[i]));
        break;
    case ConsoleKind::redirected: break;
    }
}

void console_power_on_text(Machine& m) {
    if (!active_text_page(m).text) return;
    const std::string line = "C:\\>" + m.config.command_line;
    for (char c : line) teletype_byte(m, uint8_t(c));
}

void console_next_command_text(Machine& m) {
    if (!active_text_page(m).text) return;
    if (console_cursor(m).column != 0) {
        teletype_byte(m, '\r');
        teletype_byte(m, '\n');
    }
    console_power_on_text(m);
}

}  // namespace pc
