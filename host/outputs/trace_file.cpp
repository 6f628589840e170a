#include "host/outputs/trace_file.h"

#include <cerrno>
#include <cstring>

namespace host {

bool TraceFile::prepare(std::string& problem) {
    stream_.open(file_.temp_path(), std::ios::binary | std::ios::trunc);
    if (!stream_.is_open()) {
        std::string error;
        can_create_file(file_.final_path(), error);
        problem = "cannot create " + path() + (error.empty() ? "" : ": " + error);
        return false;
    }
    trace_ = std::make_unique<pc::Trace>(stream_);
    return true;
}

bool TraceFile::finish(std::string& failure) {
    trace_->flush();
    stream_.flush();
    bool written = bool(stream_);
    int write_errno = errno;
    stream_.close();
    std::string error;
    if (!written || stream_.fail()) {
        error = write_errno ? std::strerror(write_errno) : "write error";
        file_.discard();
    } else if (file_.commit(error)) {
        return true;
    }
    failure = not_written_line(path(), error);
    return false;
}

void TraceFile::discard() {
    stream_.close();
    file_.discard();
}

}  // namespace host
