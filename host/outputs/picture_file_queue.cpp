#include "host/outputs/picture_file_queue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/formats/png_writer.h"
#include "host/output_paths/output_file.h"
#include "host/platform/interruptible_write.h"

namespace host {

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
        if (fd >= 0 && write_fully(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size(), error) &&
            out.commit(error)) {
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
