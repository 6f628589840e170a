#include "host/outputs/frame_hash_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "flic/flic_format.h"
#include "host/inspect/file_bytes.h"
#include "host/formats/frame_hash_stream.h"
#include "host/platform/posix_files.h"
#include "pc/dos/dos_paths.h"

namespace host {

Framemd5Stream hash_stream_for(const std::string& animation_path, FrameArea& area) {
    std::vector<uint8_t> start;
    std::string error;
    // A file that cannot be read has no header to go by.
    if (!animation_path.empty() && !read_file_bytes(animation_path, start, error, flic_header_size)) start.clear();
    return frame_hash_stream(start, area);
}

FrameHashOutput::FrameHashOutput(std::string path, bool indices_only, std::vector<std::string> program_args)
    : path_(std::move(path)), program_args_(std::move(program_args)), to_stdout_(path_ == "-") {
    area_.palette = !indices_only;
}

bool FrameHashOutput::prepare(std::string& problem) {
    if (to_stdout_) {
        // The list is the output: the session keeps the program's own bytes
        // off standard output (StdoutConsole::keep_off).
        stdout_held_ = ::isatty(STDOUT_FILENO);
    } else {
        file_.emplace(path_);
        stream_.open(file_->temp_path(), std::ios::binary | std::ios::trunc);
        if (!stream_.is_open()) {
            std::string error;
            can_create_file(file_->final_path(), error);
            if (error.empty()) error = "cannot be created";
            problem = "cannot create " + path_ + ": " + error;
            return false;
        }
    }
    std::string animation;
    if (!program_args_.empty()) {
        const PosixFiles here;
        const pc::HostPath found = pc::resolve_dos_path(here, program_args_[0].c_str());
        if (!found.error) animation = here.host_path(found.path);
    }
    write(framemd5_header(hash_stream_for(animation, area_)));
    return true;
}

void FrameHashOutput::write(const std::string& text) {
    if (!to_stdout_) {
        stream_ << text;
    } else if (stdout_held_) {
        pending_ += text;
    } else if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
        failed_ = true;
    }
}

void FrameHashOutput::frame_end(const FrameEnd& frame) { write(frame_hash_line(frames_++, *frame.picture, area_)); }

bool FrameHashOutput::finish(std::string& failure) {
    if (finished_) return true;
    finished_ = true;
    std::string error;
    if (to_stdout_) {
        if (!pending_.empty() && std::fwrite(pending_.data(), 1, pending_.size(), stdout) != pending_.size())
            failed_ = true;
        if (std::fflush(stdout) != 0) failed_ = true;
        if (!failed_) return true;
        error = std::strerror(errno);
    } else {
        stream_.flush();
        const bool written = bool(stream_);
        const int write_errno = errno;
        stream_.close();
        if (!written || stream_.fail()) {
            error = write_errno ? std::strerror(write_errno) : "write error";
            file_->discard();
        } else if (file_->commit(error)) {
            return true;
        }
    }
    failure = not_written_line(path_, error);
    return false;
}

void FrameHashOutput::discard() {
    finished_ = true;
    if (to_stdout_) return;  // what reached standard output stays there
    stream_.close();
    if (file_) file_->discard();
}

}  // namespace host
