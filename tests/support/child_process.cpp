/*
 * Forks and execs the flicplay binary under the conditions of a ChildSetup, then lets a test
 * signal it, type to it, watch it and collect its end. Paths, arguments and environment are built
 * before the fork, so that the child has little left to do but system calls; a condition it cannot
 * set up ends it with a message on standard error and status 125. Output lands in files under
 * streams_ or, with a pseudo-terminal, in a string that a reader thread fills under a lock. wait()
 * alone reaps the child, and the exit queries give their default values until it has done so.
 */
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "host/output_paths/output_file.h"

extern char** environ;

namespace fixture {

namespace {

constexpr int setup_failed_status = 125;
// Serves as both the user id and the group id of the child.
constexpr uid_t nobody = 65534;

// A file that is missing or cannot be opened reads as an empty string, so out() is simply empty
// when standard output went elsewhere.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// In the child, before exec: only plain system calls.
[[noreturn]] void fail_setup(const char* what) {
    // Taken first, because the writes below may change errno.
    const char* reason = std::strerror(errno);
    (void)!::write(STDERR_FILENO, "child setup: ", 13);
    (void)!::write(STDERR_FILENO, what, std::strlen(what));
    (void)!::write(STDERR_FILENO, ": ", 2);
    (void)!::write(STDERR_FILENO, reason, std::strlen(reason));
    (void)!::write(STDERR_FILENO, "\n", 1);
    ::_exit(setup_failed_status);
}

// The inherited environment with the test's changes laid over it. With PATH=/bin inherited,
// {"PATH", "/x"} drops that entry and appends PATH=/x, while {"PATH", nullopt} only drops it.
std::vector<std::string> child_environment(const ChildSetup& setup) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // An entry without '=' is taken whole as the name: find gives npos, and substr then runs
        // to the end.
        const std::string name = entry.substr(0, entry.find('='));
        bool changed = false;
        for (const auto& [n, value] : setup.env) changed = changed || n == name;
        if (!changed) env.push_back(entry);
    }
    for (const auto& [name, value] : setup.env)
        if (value) env.push_back(name + "=" + *value);
    return env;
}

// The pointers borrow the strings' own storage, so `texts` must outlive the result and stay
// unchanged until execve. The closing null marks the end of the list, as execve requires.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

// Shared by the test's thread and the reader thread: `lock` guards `output`, and the atomic
// `child_ended` tells the reader that it may stop once nothing is left to read.
struct Child::Terminal {
    int master = -1;
    std::string output;
    mutable std::mutex lock;
    std::atomic<bool> child_ended{false};
    std::thread reader;

    // The reader is stopped and joined before the descriptor is closed; otherwise it could go on
    // polling a closed number, or one already reused for another file.
    ~Terminal() {
        child_ended = true;
        if (reader.joinable()) reader.join();
        if (master >= 0) ::close(master);
    }
    // Reads what the child writes until it has ended and nothing is left.
    void read_until_child_ended() {
        char buffer[4096];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            // Sampled before the poll on purpose. If the child had ended by then, all it wrote was
            // already there for this poll to find, so an empty poll proves nothing is left.
            // Sampled afterwards, output written between the poll and the child's end could be
            // lost.
            const bool last_look = child_ended;
            if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0) {
                    std::lock_guard<std::mutex> hold(lock);
                    output.append(buffer, size_t(n));
                    // Skips the test of last_look, so output longer than one buffer is drained to
                    // its end even after the child has gone.
                    continue;
                }
            }
            if (last_look) return;
            // Nothing to read, or the child's side is closed (EIO) but
            // the child has not been seen to end yet.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

Child::Child(const ChildSetup& setup) {
    const std::filesystem::path out = streams_.file("out"), err = streams_.file("err");
    std::vector<std::string> argv_texts = {FLICPLAY_BINARY};
    argv_texts.insert(argv_texts.end(), setup.args.begin(), setup.args.end());
    std::vector<std::string> env_texts = child_environment(setup);
    std::vector<char*> argv = pointers_to(argv_texts), envp = pointers_to(env_texts);
    const std::string dir = setup.dir.string(), out_path = out.string(), err_path = err.string();
    const std::string read_only = setup.read_only_folder ? setup.read_only_folder->string() : "";
    const std::string output_to = setup.output_to ? setup.output_to->string() : "";

    std::string slave_name;
    if (setup.terminal) {
        terminal_ = std::make_unique<Terminal>();
        // Non-blocking, so neither the reader nor type_on_terminal() can hang on the master.
        // O_NOCTTY keeps the terminal from becoming the test process's own, and O_CLOEXEC keeps
        // the master out of flicplay.
        terminal_->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (terminal_->master < 0 || ::grantpt(terminal_->master) != 0 || ::unlockpt(terminal_->master) != 0)
            throw std::runtime_error("no pseudo-terminal");
        // Copied at once, since ptsname returns a buffer that a later call may overwrite.
        slave_name = ::ptsname(terminal_->master);
        // The size is set before the fork, so the child finds 80 by 25 from its first look.
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ::ioctl(terminal_->master, TIOCSWINSZ, &size);
    }

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Standard error is redirected before anything else, so that the messages of fail_setup()
        // reach the file err() reads.
        const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err_fd >= 0) ::dup2(err_fd, STDERR_FILENO);
        if (!read_only.empty()) {
            // The mounts below must stay the child's own. A new namespace alone may still pass
            // them back to its parent where mounts are shared, so the whole tree is made private
            // first.
            if (::unshare(CLONE_NEWNS) != 0) fail_setup("unshare");
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) fail_setup("private mounts");
        }
        if (!read_only.empty()) {
            // Takes two calls: a plain bind mount ignores the read-only flag, and only the remount
            // applies it.
            if (::mount(read_only.c_str(), read_only.c_str(), nullptr, MS_BIND, nullptr) != 0) fail_setup("bind");
            if (::mount(nullptr, read_only.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
                fail_setup("read-only remount");
        }
        if (setup.file_size_limit) {
            // Soft and hard limit are the same.
            const rlimit limit{rlim_t(*setup.file_size_limit), rlim_t(*setup.file_size_limit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) fail_setup("file size limit");
        }
        // Comes after the mounts: a working directory entered earlier would still refer to the
        // writable folder underneath the read-only one.
        if (::chdir(dir.c_str()) != 0) fail_setup("chdir");
        if (setup.terminal) {
            ::setsid();
            // Opened after setsid, because only a session leader without a controlling terminal
            // can take this one as its own.
            const int slave = ::open(slave_name.c_str(), O_RDWR);
            if (slave < 0) fail_setup("terminal");
            ::ioctl(slave, TIOCSCTTY, 0);
            ::dup2(slave, STDIN_FILENO);
            ::dup2(slave, STDOUT_FILENO);
            // A descriptor numbered 0 to 2 is itself one of the standard streams and must stay
            // open.
            if (slave > STDERR_FILENO) ::close(slave);
        } else {
            const int in = ::open("/dev/null", O_RDONLY);
            const int out_fd = output_to.empty() ? ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                                                 : ::open(output_to.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (in < 0 || out_fd < 0) fail_setup("standard streams");
            ::dup2(in, STDIN_FILENO);
            ::dup2(out_fd, STDOUT_FILENO);
        }
        // Privileges go last, since the mounts and the opening of the output files may need root.
        // Within the step the user id goes last, because after setuid the process may no longer
        // change its groups.
        if (setup.as_nobody) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) fail_setup("nobody");
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // Started after the fork, so the child is never a copy of a process whose reader holds the
    // lock. The raw pointer stays good because ~Terminal joins the thread.
    if (terminal_) terminal_->reader = std::thread([t = terminal_.get()] { t->read_until_child_ended(); });
}

Child::~Child() {
    // SIGKILL cannot be caught, and the wait that follows reaps the process and joins the reader.
    if (!ended_) {
        ::kill(pid_, SIGKILL);
        wait(std::chrono::seconds(10));
    }
}

// Once the child is reaped, its number may belong to another process, so nothing is sent any more.
void Child::send(int signal_number) const {
    if (!ended_) ::kill(pid_, signal_number);
}

// Looks for the end before it looks at the clock, so a limit of 0 still notices a child that has
// already ended. Once this returns true, the reader has been joined and terminal_output() is
// complete; further calls return true at once.
bool Child::wait(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended_) {
        const pid_t done = ::waitpid(pid_, &raw_status_, WNOHANG);
        if (done == pid_) {
            ended_ = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (terminal_ && terminal_->reader.joinable()) {
        terminal_->child_ended = true;
        terminal_->reader.join();
    }
    return true;
}

// raw_status_ holds waitpid's encoding, not the exit code. A child ended by SIGKILL gives -1 here
// and 9 from end_signal().
int Child::exit_status() const { return ended_ && WIFEXITED(raw_status_) ? WEXITSTATUS(raw_status_) : -1; }
int Child::end_signal() const { return ended_ && WIFSIGNALED(raw_status_) ? WTERMSIG(raw_status_) : 0; }

// Both signs are needed, as flicplay could itself exit with 125.
bool Child::setup_failed() const { return exit_status() == setup_failed_status && err().rfind("child setup:", 0) == 0; }

std::string Child::out() const { return slurp(streams_.file("out")); }
std::string Child::err() const { return slurp(streams_.file("err")); }

std::string Child::terminal_output() const {
    if (!terminal_) return "";
    // The reader may be appending at this moment, so the copy is made under the lock.
    std::lock_guard<std::mutex> hold(terminal_->lock);
    return terminal_->output;
}

termios Child::terminal_mode() const {
    // Stays all zero without a terminal. On Linux the master reports the settings made on the
    // child's side, and it remains open after the child ends.
    termios mode{};
    if (terminal_) ::tcgetattr(terminal_->master, &mode);
    return mode;
}

void Child::type_on_terminal(const std::string& bytes) const {
    if (!terminal_) return;
    size_t done = 0;
    // A write may take only part of the bytes, and a full input queue gives EAGAIN; both go round
    // again from `done`. Other errors drop the rest.
    while (done < bytes.size()) {
        const ssize_t n = ::write(terminal_->master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

void Child::resize_terminal(int rows, int columns) const {
    if (!terminal_) return;
    winsize size{};
    size.ws_row = uint16_t(rows);
    size.ws_col = uint16_t(columns);
    ::ioctl(terminal_->master, TIOCSWINSZ, &size);
}

FullDisk::FullDisk(const std::filesystem::path& folder) : folder_(folder) {
    // Mode 0777 lets a child running as nobody reach the full disk too. On failure mounted_ stays
    // false, so the destructor unmounts nothing.
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) {
        error_ = std::string("cannot mount a small file system: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
    const int fd = ::open((folder / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    static const char block[4096] = {};
    // Whole blocks fill the bulk; the single bytes after them use up any remainder too small for a
    // block.
    while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {}
    while (fd >= 0 && ::write(fd, block, 1) > 0) {}
    if (fd >= 0) ::close(fd);
}

FullDisk::~FullDisk() {
    // Detaching works even while something still has a file open there.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

BinaryRun run_child(const std::filesystem::path& dir, const std::vector<std::string>& args,
                    std::chrono::milliseconds limit) {
    ChildSetup setup;
    setup.args = args;
    setup.dir = dir;
    Child child(setup);
    BinaryRun run;
    if (!child.wait(limit)) {
        // The early return leaves `run` at its defaults, and the destructor of `child` kills the
        // process.
        ADD_FAILURE() << "still running after " << std::chrono::duration_cast<std::chrono::seconds>(limit).count()
                      << " s";
        return run;
    }
    run.status = child.exit_status();
    run.out = child.out();
    run.err = child.err();
    return run;
}

bool wait_for_file(const std::filesystem::path& path, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // With an error code, a failing check counts as "not there yet" instead of throwing. A true
    // result says that the file exists, not that its writer has finished.
    std::error_code ec;
    while (!std::filesystem::exists(path, ec)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool running_as_root() { return ::geteuid() == 0; }

std::vector<std::string> temporary_files_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // Subfolders are searched too, but only bare names are returned. A folder that cannot be
    // opened gives an empty list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(host::temporary_prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace fixture
