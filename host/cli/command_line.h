// The command line: host options anywhere before "--", and the program's
// own arguments, which the host never parses (COUNT "-1" reaches the
// program as text).
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "host/cli/options.h"

namespace host {

struct SplitArguments {
    std::vector<std::string> host;     // options and their values, for the option parser
    std::vector<std::string> program;  // FILE, COUNT, MORE...
    std::string mistake;               // the first option unknown or written wrong, if any
    bool operator==(const SplitArguments&) const = default;
};

// Sorts the arguments into the host's options and the program's: every
// word before "--" that begins with a dash is an option, except "-" alone
// and a negative number (a COUNT); the rest, and everything after "--",
// is the program's, in order. An option that the parser declares with a
// value takes it only as --name=VALUE; written without "=" it is a
// mistake, and the next argument stays where it is. An option the parser
// does not declare is a mistake that names the nearest one.
SplitArguments split_arguments(const std::vector<std::string>& args);

struct ParsedCommandLine {
    enum class Action { run, help, version, error };
    Action action = Action::run;
    Options options;
    std::string text;  // help text, or the one-line error
};

// Parses the arguments after the command's own name.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

// The whole command: parses the host options, runs the program, writes the
// outputs. Returns the process exit status.
int flicplay_main(int argc, char** argv);
int flicplay_main(int argc, char** argv, std::string_view version);

}  // namespace host
