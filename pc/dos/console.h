// What stands behind DOS standard output: the bytes DOS function 09h writes.
//
// The host's standard output receives every byte. What the virtual screen
// makes of them depends on Config.console:
//   ansi:       a console with an ANSI driver: escape sequences act on the
//               text page (ESC[2J clears it and homes the cursor), other
//               bytes are printed as DOS prints them;
//   plain:      no ANSI driver: every byte, ESC included, is printed into
//               the text page at the cursor (after ESC[2J the cursor stands
//               four cells further on);
//   redirected: standard output is a file or pipe; the screen is untouched.
#pragma once
#include <cstddef>
#include <string>
#include "pc/machine.h"

namespace pc {

void console_write(Machine&, const char* bytes, size_t count);

// While a host front end draws on the terminal that is the host's standard
// output, the bytes are kept in `buffer` for it to write once the terminal
// is its own again; null sends them straight to standard output.
void hold_console_output(std::string* buffer);

// The screen a program starts from: when the PC is in a text mode, a DOS
// prompt and Config.command_line on the top line, the cursor after them.
void console_power_on_text(Machine&);

}  // namespace pc
