// The flicplay binary of this build started as a separate process under
// conditions a test chooses (environment, file size limit, another user,
// a read-only or full folder, a pseudo-terminal), so that it can be
// signalled while it runs and watched from outside. Its standard output
// and standard error are kept in files of their own, away from the folder
// it runs in.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <termios.h>

#include "support/binary_run.h"
#include "support/temp_dir.h"

namespace fixture {

struct ChildSetup {
    std::vector<std::string> args;  // after the program's own name
    std::filesystem::path dir;      // the working directory
    // Variables set (a value) or removed (nullopt) for the child.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // Standard input and output on a new pseudo-terminal, which becomes
    // the child's controlling terminal; its output is collected.
    bool terminal = false;
    // Standard output opened from this path for appending, as a shell's
    // ">>" does (a file that has lines already, /dev/full), in place of a
    // file of its own; out() is then empty.
    std::optional<std::filesystem::path> output_to;
    std::optional<uint64_t> file_size_limit;  // RLIMIT_FSIZE, in bytes
    // Only when the test runs as root: the child runs as nobody.
    bool as_nobody = false;
    // Only as root, in a mount namespace of the child's own: the folder
    // becomes read-only (a read-only bind mount of itself).
    std::optional<std::filesystem::path> read_only_folder;
};

// As root: a small file system mounted on `folder` for as long as this
// lives, filled up, so that writes there fail as on a full disk.
class FullDisk {
public:
    explicit FullDisk(const std::filesystem::path& folder);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    // Empty when mounted; else why not.
    const std::string& error() const { return error_; }

private:
    std::filesystem::path folder_;
    std::string error_;
    bool mounted_ = false;
};

class Child {
public:
    explicit Child(const ChildSetup& setup);  // starts the child
    ~Child();                                 // kills it if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void send(int signal_number) const;
    int pid() const { return pid_; }
    // Waits until the child ends, at most `limit`; false when it still runs.
    bool wait(std::chrono::milliseconds limit);
    bool ended() const { return ended_; }

    // -1 when it did not exit normally.
    int exit_status() const;
    // The signal that ended it, or 0.
    int end_signal() const;
    // The child could not be given the conditions asked for (a mount
    // refused, say): the test should skip.
    bool setup_failed() const;

    std::string out() const;
    std::string err() const;
    // What the child wrote to the pseudo-terminal so far (terminal only).
    std::string terminal_output() const;
    // The pseudo-terminal's mode as the child left it (terminal only).
    termios terminal_mode() const;
    // Types `bytes` on the pseudo-terminal's keyboard (terminal only).
    void type_on_terminal(const std::string& bytes) const;
    // Gives the pseudo-terminal a new size, as a user resizing the window
    // of a terminal emulator does (the child is sent SIGWINCH).
    void resize_terminal(int rows, int columns) const;

private:
    struct Terminal;
    TempDir streams_;
    int pid_ = -1;
    int raw_status_ = 0;
    bool ended_ = false;
    std::unique_ptr<Terminal> terminal_;
};

// flicplay run to its end in `dir` with `args` (no shell between): its
// status and what it wrote. A run still going after `limit` is a failure
// of the test, and its status stays -1.
BinaryRun run_child(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    std::chrono::milliseconds limit);

// Waits until `path` exists, at most `limit`; false when it never did.
bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds limit);

// Whether this process runs as root (chmod then stops no one).
bool running_as_root();

// The names in `dir` that are not finished output: temporary files of an
// output being written (host::temporary_prefix at the start of the name).
std::vector<std::string> temporary_files_in(const std::filesystem::path& dir);

}  // namespace fixture
