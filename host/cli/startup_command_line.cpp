/*
 * Joins the arguments after the program's name, quoting empty ones and those with blanks so that
 * each stays recognisable.
 */
#include "host/cli/startup_command_line.h"

namespace host {

std::string startup_command_line(const std::vector<std::string>& program_args) {
    std::string line = "FLICPLAY";
    for (const std::string& arg : program_args) {
        bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        line += ' ';
        line += quote ? "\"" + arg + "\"" : arg;
    }
    return line;
}

}  // namespace host
