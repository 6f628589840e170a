// What stands behind DOS standard output: the bytes DOS function 09h writes.
//
// The machine's console sink (pc/platform/console_sink.h) receives every
// byte: the host decides where they go. What the virtual screen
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
#include "pc/machine.h"

namespace pc {

void console_write(Machine&, const char* bytes, size_t count);

// The screen a program starts from: when the PC is in a text mode, the DOS
// prompt C:\> and Config.command_line after it on the top line, the cursor
// after them.
void console_power_on_text(Machine&);

// The screen the next program of a batch starts from: the page as the last
// program left it, and, in a text mode, COMMAND.COM's echo of the command
// (the prompt and Config.command_line) on a line of its own.
void console_next_command_text(Machine&);

}  // namespace pc
