#include "host/outputs/picture_file_queue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/formats/png_writer.h"
#include "host/outputs/output_file.h"

namespace host {

namespace {

bool write_all(int fd, const std::vector<uint8_t>& bytes, std::string& error) {
    const uint8_t* at = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, at, left);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        at += wrote;
        left -= size_t(wrote);
    }
    return true;
}

}  // namespace

void PictureFileQueue::write(Job& job) {
    {
        std::lock_guard lock(mutex_);
        if (!error_.empty() || abandoned_) return;
    }
    const std::vector<uint8_t>& bytes = job.repeat ? last_bytes_ : job.bytes;
    std::string error = job.encode_error;
    if (error.empty()) {
        OutputFile out(OutputTarget{"--frames", job.path.string(), OutputTarget::Kind::file, "PNG"});
        std::string problem;
        const int fd = out.prepare_in_probed_folder(problem) ? out.open(error) : -1;
        if (fd < 0 && error.empty()) error = out.why();
        if (fd >= 0 && write_all(fd, bytes, error) && out.commit(error)) {
            if (!job.repeat) last_bytes_.swap(job.bytes);
            std::lock_guard lock(mutex_);
            ++written_;
            return;
        }
        out.discard();
    }
    std::lock_guard lock(mutex_);
    if (error_.empty()) error_ = "frame " + job.path.string() + " and the frames after it not written: " + error;
}

void PictureFileQueue::push(const pc::Picture& picture, std::filesystem::path path, bool repeat) {
    auto job = std::make_shared<Job>();
    job->path = std::move(path);
    job->repeat = repeat;
    if (!repeat) job->picture = picture;
    const int level = level_;
    workers_.push(
        [job, level] {
            if (!job->repeat) encode_png(job->picture, level, job->bytes, job->encode_error);
            job->picture = pc::Picture{};  // its memory back before the wait for the turn
        },
        [this, job] { write(*job); });
}

void PictureFileQueue::abandon() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    workers_.abandon();
}

uint32_t PictureFileQueue::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::string PictureFileQueue::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace host
