// The command line as the start-up text page shows it, after a DOS prompt:
// C:\>FLICPLAY ANIM.FLC 2
#pragma once
#include <string>
#include <vector>

namespace host {

std::string startup_command_line(const std::vector<std::string>& program_args);

}  // namespace host
