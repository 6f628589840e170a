#include "host/platform/checked_stdout.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// The reason of a failed stdio call on standard output. errno is that of
// the write(2) that failed; a stream already in error keeps failing
// without one.
std::string reason_now() {
    const int err = errno;
    return err ? std::strerror(err) : "write error";
}

}  // namespace

bool write_stdout(std::string_view bytes, std::string& error) {
    errno = 0;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        error = reason_now();
        return false;
    }
    return flush_stdout(error);
}

bool flush_stdout(std::string& error) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        error = reason_now();
        // The error is reported once; each later write is judged on its
        // own (stdio's error flag would fail them all).
        std::clearerr(stdout);
        return false;
    }
    return true;
}

std::string stdout_failure_line(const std::string& why) { return "cannot write to standard output: " + why; }

}  // namespace host
