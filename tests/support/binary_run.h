// Runs the flicplay binary of this build as a user would, in a given
// folder, with standard input empty, and keeps what it wrote.
#pragma once
#include <filesystem>
#include <string>

namespace fixture {

struct BinaryRun {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out;  // standard output, byte for byte
    std::string err;
};

// `args` is put on a shell command line as it stands (quote what needs it).
BinaryRun run_binary(const std::filesystem::path& dir, const std::string& args);

// `text` quoted for a POSIX shell.
std::string shell_quote(const std::string& text);

}  // namespace fixture
