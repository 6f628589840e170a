/*
 * Runs the flicplay binary through one shell command line and returns its exit status with both
 * output streams, which pass through two files in the given folder that are removed afterwards.
 */
#include "support/binary_run.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace fixture {

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and reopens
// it.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

BinaryRun run_binary(const std::filesystem::path& dir, const std::string& args) {
    const std::filesystem::path out = dir / ".binary_run.out", err = dir / ".binary_run.err";
    // If cd fails, && keeps the binary from running in the wrong folder.
    const std::string command = "cd " + shell_quote(dir.string()) + " && " + shell_quote(FLICPLAY_BINARY) + " " + args +
                                " >" + shell_quote(out.string()) + " 2>" + shell_quote(err.string()) + " </dev/null";
    BinaryRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

}  // namespace fixture
