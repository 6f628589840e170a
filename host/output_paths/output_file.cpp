#include "host/output_paths/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "host/platform/signal_wake.h"

namespace host {

namespace {

constexpr int temporary_attempts = 100;

// Every temporary file held now, for a death that leaves no time to unwind
// (the X server gone: Xlib's IO error handler must not return). The
// frame pictures' files are opened on the output workers, so the list and
// the names' generator are shared between threads.
std::mutex held_mutex;

std::vector<std::string>& held_temporaries() {
    static std::vector<std::string> held;
    return held;
}

void hold_temporary(const std::filesystem::path& path) {
    std::lock_guard lock(held_mutex);
    held_temporaries().push_back(path.string());
}

void forget_temporary(const std::filesystem::path& path) {
    std::lock_guard lock(held_mutex);
    auto& held = held_temporaries();
    held.erase(std::remove(held.begin(), held.end(), path.string()), held.end());
}

// Six letters or digits: 62^6 names, so that a clash with another
// writer's temporary file is retried, never met twice in a row.
std::string random_suffix() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard lock(held_mutex);
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = letters[pick(generator)];
    return suffix;
}

// A device is opened as any writer opens it; a FIFO waits for its reader,
// as a writer's open(2) does, but a signal that ends the host ends the
// wait (a plain open would hold on until a reader came).
int open_device(const std::filesystem::path& path, std::string& error) {
    constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) {
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0) error = reason_for(errno);
        return fd;
    }
    constexpr int reader_check_ms = 20;
    while (true) {
        const int fd = ::open(path.c_str(), flags | O_NONBLOCK);
        if (fd >= 0) {
            // Written as a writer's open would have left it: blocking, the
            // writes themselves watching the signals.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO && errno != EINTR) {
            error = reason_for(errno);
            return -1;
        }
        if (const int signal_number = ending_signal()) {
            error = interrupted_by(signal_number);
            return -1;
        }
        pollfd wake{signal_wake_fd(), POLLIN, 0};
        if (::poll(&wake, wake.fd >= 0 ? 1 : 0, reader_check_ms) > 0) drain_signal_wake();
    }
}

// A file made with O_TMPFILE gets its name through its /proc/self/fd
// link (linkat with AT_EMPTY_PATH needs a privilege); without /proc a
// named temporary is used.
bool unnamed_files_linkable() {
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    return linkable;
}

// Nothing at all is at `path`, not even a dangling symbolic link.
bool free_name(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool close_checked(int fd, std::string& error) {
    if (::close(fd) == 0 || errno == EINTR) return true;
    error = std::strerror(errno);
    return false;
}

}  // namespace

OutputFile::OutputFile(OutputTarget target) : target_(std::move(target)) {}

OutputFile::~OutputFile() {
    if (!done_) discard();
}

std::string OutputFile::name() const { return target_.path == "-" ? "standard output" : target_.path; }

bool OutputFile::direct() const {
    if (!prepared_) return target_.path == "-";
    return destination_.kind == Destination::Kind::standard_output || destination_.kind == Destination::Kind::device;
}

bool OutputFile::refuse(std::string why, std::string& problem) {
    why_ = std::move(why);
    problem = cannot_write_line(target_, why_);
    return false;
}

bool OutputFile::prepare(std::string& problem, bool probe) {
    if (prepared_) return true;
    if (!probe && free_name(target_.path)) {
        // The folder was found writable before the run and every name in it
        // checked against the run's inputs and the other outputs then; a
        // name still free is a new file there. One lstat instead of the
        // walk of the whole path, which cost more than the picture's write.
        destination_ = Destination{};
        destination_.kind = Destination::Kind::new_file;
        destination_.path = target_.path;
        one_of_many_ = true;
        prepared_ = true;
        return true;
    }
    destination_ = find_destination(target_.path);
    if (!destination_.why.empty()) return refuse(destination_.why, problem);
    std::string error;
    switch (destination_.kind) {
    case Destination::Kind::standard_output: terminal_ = ::isatty(STDOUT_FILENO); break;
    case Destination::Kind::device:
        fd_ = open_device(destination_.path, error);
        if (fd_ < 0) return refuse(error, problem);
        terminal_ = ::isatty(fd_);
        break;
    case Destination::Kind::new_file:
    case Destination::Kind::replaced_file:
        if (!probe) break;
        if (!make_temporary(error)) return refuse(error, problem);
        ::close(fd_);
        ::unlink(temp_.c_str());
        forget_temporary(temp_);
        fd_ = -1;
        temp_.clear();
        break;
    }
    if (terminal_ && target_.binary_format) {
        // Binary bytes would garble the terminal and leave it in any mode;
        // no one wants them there, as compressors and image tools agree.
        why_ = std::string("refusing to write a ") + target_.binary_format + " to a terminal";
        problem = why_ + " (" + target_.option + "=" + target_.path + ")";
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    }
    prepared_ = true;
    return true;
}

bool OutputFile::make_temporary(std::string& error) {
    const std::filesystem::path folder = destination_.path.parent_path();
    if (one_of_many_ && unnamed_files_linkable()) {
        // A folder's files come by the thousand, and its entries are what
        // they cost: each new one is made without a name and linked under
        // its own when complete, one entry added to the folder instead of a
        // temporary's, its rename and its removal. A file system that
        // cannot make one gets a named temporary.
        fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            unnamed_ = true;
            return true;
        }
    }
    for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
        std::filesystem::path name = folder / (std::string(temporary_prefix) + random_suffix());
        // 0666 as any new file: the umask decides, as for the final name.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            hold_temporary(name);
            temp_ = std::move(name);
            return true;
        }
        if (errno != EEXIST) break;
    }
    error = reason_for(errno);
    return false;
}

int OutputFile::open(std::string& error) {
    if (done_) {
        error = "already given up";
        return -1;
    }
    if (!prepared_) {
        std::string problem;
        if (!prepare(problem)) {
            error = why_;
            return -1;
        }
    }
    if (destination_.kind == Destination::Kind::standard_output) {
        // What stdio holds for standard output goes first.
        std::fflush(stdout);
        return STDOUT_FILENO;
    }
    if (fd_ < 0 && !make_temporary(error)) return -1;
    return fd_;
}

bool OutputFile::commit(std::string& error) {
    if (done_) return true;
    std::string problem;
    if (!prepare(problem)) {
        error = why_;
        discard();
        return false;
    }
    switch (destination_.kind) {
    case Destination::Kind::standard_output: done_ = true; return true;
    case Destination::Kind::device: {
        done_ = true;
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || close_checked(fd, error);
    }
    case Destination::Kind::new_file:
    case Destination::Kind::replaced_file: break;
    }
    // A file with nothing written is still made: an empty list is a list.
    if (fd_ < 0 && open(error) < 0) {
        discard();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (unnamed_) return commit_unnamed(fd, error);
    if (!close_checked(fd, error) || ::rename(temp_.c_str(), destination_.path.c_str()) != 0) {
        if (error.empty()) error = std::strerror(errno);
        discard();
        return false;
    }
    forget_temporary(temp_);
    temp_.clear();
    done_ = true;
    return true;
}

bool OutputFile::commit_unnamed(int fd, std::string& error) {
    done_ = true;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const char* final_name = destination_.path.c_str();
    bool made = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, final_name, AT_SYMLINK_FOLLOW) == 0;
    bool replaced = false;
    if (!made && errno == EEXIST) {
        // Made by someone else while this one was written: replaced, as a
        // named temporary renamed over it would have replaced it.
        for (int attempt = 0; attempt < temporary_attempts; ++attempt) {
            const std::filesystem::path named =
                destination_.path.parent_path() / (std::string(temporary_prefix) + random_suffix());
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                if (errno == EEXIST) continue;
                break;
            }
            hold_temporary(named);
            replaced = ::rename(named.c_str(), final_name) == 0;
            if (!replaced) {
                error = reason_for(errno);
                ::unlink(named.c_str());
            }
            forget_temporary(named);
            break;
        }
        made = replaced;
    }
    if (!made) {
        if (error.empty()) error = reason_for(errno);
        ::close(fd);
        return false;
    }
    if (!close_checked(fd, error)) {
        // The bytes may not all be there: a file made just now goes again.
        if (!replaced) ::unlink(final_name);
        return false;
    }
    return true;
}

void OutputFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        forget_temporary(temp_);
    }
    temp_.clear();
    done_ = true;
}

void remove_held_temporaries() {
    std::lock_guard lock(held_mutex);
    for (const std::string& path : held_temporaries()) ::unlink(path.c_str());
    held_temporaries().clear();
}

}  // namespace host
