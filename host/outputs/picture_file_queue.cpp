#include "host/outputs/picture_file_queue.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/formats/png_writer.h"
#include "host/output_paths/output_file.h"
#include "host/platform/interruptible_write.h"

namespace host {

namespace {

OutputTarget target_for(const std::filesystem::path& path) {
    return OutputTarget{"--frames", path.string(), OutputTarget::Kind::file, "PNG"};
}

// The job's file made and written, not yet under its name: the part of
// the write any worker may do, since a new file has no name (or a hidden
// temporary one) until its turn. False with `error` set.
bool write_unnamed(OutputFile& out, const std::vector<uint8_t>& bytes, std::string& error) {
    std::string problem;
    const int fd = out.prepare_in_probed_folder(problem) ? out.open(error) : -1;
    if (fd < 0 && error.empty()) error = out.why();
    return fd >= 0 && write_fully(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size(), error);
}

}  // namespace

void PictureFileQueue::work(Job& job) {
    if (!job.repeat) {
        encode_png(job.picture, level_, job.bytes, job.error);
        job.picture = pc::Picture{};  // its memory back before the wait for the turn
        if (job.error.empty() && !given_up()) {
            job.file = std::make_unique<OutputFile>(target_for(job.path));
            if (!write_unnamed(*job.file, job.bytes, job.error)) job.file.reset();
        }
    }
}

bool PictureFileQueue::given_up() const {
    std::lock_guard lock(mutex_);
    return !error_.empty() || abandoned_;
}

void PictureFileQueue::write(Job& job) {
    if (given_up()) return;
    std::string& error = job.error;
    if (error.empty()) {
        // A repeat is the file before it again, whose bytes are known only
        // now.
        if (job.repeat) {
            job.file = std::make_unique<OutputFile>(target_for(job.path));
            if (!write_unnamed(*job.file, last_bytes_, error)) job.file.reset();
        }
        if (job.file && job.file->commit(error)) {
            if (!job.repeat) last_bytes_.swap(job.bytes);
            std::lock_guard lock(mutex_);
            ++written_;
            return;
        }
    }
    job.file.reset();
    std::lock_guard lock(mutex_);
    if (error_.empty()) error_ = "frame " + job.path.string() + " and the frames after it not written: " + error;
}

void PictureFileQueue::push(const pc::Picture& picture, std::filesystem::path path, bool repeat) {
    auto job = std::make_shared<Job>();
    job->path = std::move(path);
    job->repeat = repeat;
    if (!repeat) job->picture = picture;
    workers_.push([this, job] { work(*job); }, [this, job] { write(*job); });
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
