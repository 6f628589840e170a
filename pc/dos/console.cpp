// DOS standard output on the virtual PC: the bytes go to the host's
// standard output, and, when standard output is the screen, onto the text
// page, with or without an ANSI driver.
#include "pc/dos/console.h"

#include <cstdio>

#include "pc/dos/console_ansi.h"
#include "pc/dos/console_text_page.h"

namespace pc {

namespace {
std::string* held_output = nullptr;

void to_host_stdout(const char* bytes, size_t count) {
    if (held_output) {
        held_output->append(bytes, count);
        return;
    }
    std::fwrite(bytes, 1, count, stdout);
    std::fflush(stdout);
}

}  // namespace

void hold_console_output(std::string* buffer) { held_output = buffer; }

// Standard output of the virtual DOS is the host's own, unbuffered as far
// as the program can tell: each call reaches the host before it returns.
void console_write(Machine& m, const char* bytes, size_t count) {
    if (count == 0) return;
    to_host_stdout(bytes, count);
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

}  // namespace pc
