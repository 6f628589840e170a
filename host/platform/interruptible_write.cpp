#include "host/platform/interruptible_write.h"

#include <cerrno>
#include <atomic>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/platform/signal_wake.h"

namespace host {

namespace {

// Set by whichever thread meets the closed pipe (the frame hashes' lines
// are written on the output workers), read by the program's.
std::atomic<bool> reader_gone{false};

bool may_wait(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
}

// Until `fd` takes bytes; false when a signal ends the host first.
bool wait_for_room(int fd, std::string& error) {
    while (true) {
        if (const int signal_number = ending_signal()) {
            error = interrupted_by(signal_number);
            return false;
        }
        const int wake = signal_wake_fd();
        pollfd p[2] = {{fd, POLLOUT, 0}, {wake, POLLIN, 0}};
        const int ready = ::poll(p, wake >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        if (wake >= 0 && (p[1].revents & POLLIN)) {
            drain_signal_wake();
            continue;  // looked at again above: SIGINT only wakes
        }
        // Room, or an error (a reader gone) that the write will name.
        if (p[0].revents) return true;
    }
}

}  // namespace

bool write_fully(int fd, const char* bytes, size_t count, std::string& error) {
    const bool waits = may_wait(fd);
    while (count > 0) {
        if (waits && !wait_for_room(fd, error)) return false;
        // A pipe with room takes PIPE_BUF bytes without blocking.
        const size_t piece = waits && count > PIPE_BUF ? PIPE_BUF : count;
        const ssize_t wrote = ::write(fd, bytes, piece);
        if (wrote < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (wrote <= 0) {
            if (wrote < 0 && errno == EPIPE) reader_gone = true;
            error = wrote < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        bytes += wrote;
        count -= size_t(wrote);
    }
    return true;
}

bool a_reader_went_away() { return reader_gone; }

}  // namespace host
