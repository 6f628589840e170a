#include "host/outputs/trace_file.h"

#include <cerrno>
#include <cstring>

namespace host {

TraceFile::TraceFile(const std::filesystem::path& path) : file_(path) {
    stream_.open(file_.temp_path(), std::ios::binary | std::ios::trunc);
    trace_ = std::make_unique<pc::Trace>(stream_);
}

bool TraceFile::finish(std::string& error) {
    trace_->flush();
    stream_.flush();
    bool written = bool(stream_);
    int write_errno = errno;
    stream_.close();
    if (!written || stream_.fail()) {
        error = write_errno ? std::strerror(write_errno) : "write error";
        file_.discard();
        return false;
    }
    return file_.commit(error);
}

void TraceFile::discard() {
    stream_.close();
    file_.discard();
}

}  // namespace host
