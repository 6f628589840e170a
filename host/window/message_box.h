// A message box on the desktop. Started from the desktop entry, flicplay
// has no terminal: what it writes to standard error goes to a log nobody
// reads, so a mistake is shown where the user is looking.
#pragma once
#include <string>

namespace host {

// Shows `text` in a box titled `title` and waits until the user closes it.
// False when no box could be shown (no display server, a build without
// SDL).
bool show_message_box(const std::string& title, const std::string& text);

}  // namespace host
