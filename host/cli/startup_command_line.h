// The command line as the start-up text page shows it after the DOS prompt
// (which the PC's console puts before it): FLICPLAY ANIM.FLC 2
#pragma once
#include <string>
#include <vector>

namespace host {

std::string startup_command_line(const std::vector<std::string>& program_args);

}  // namespace host
