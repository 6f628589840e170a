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

void PictureFileQueue::Encoded::set(std::vector<uint8_t> made, std::string failure) {
    {
        std::lock_guard lock(mutex);
        bytes = std::move(made);
        error = std::move(failure);
        ready = true;
    }
    done.notify_all();
}

const std::vector<uint8_t>* PictureFileQueue::Encoded::get(std::string& failure) {
    std::unique_lock lock(mutex);
    // The picture was taken from the queue before its repeats (the queue
    // is taken in order), so a worker is at it now.
    done.wait(lock, [this] { return ready; });
    if (!error.empty()) failure = error;
    return error.empty() ? &bytes : nullptr;
}

void PictureFileQueue::work(Job& job) {
    if (!job.repeat) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!given_up()) encode_png(job.picture, level_, bytes, error);
        job.picture = pc::Picture{};  // its memory back before the wait for the turn
        job.png->set(std::move(bytes), std::move(error));
    }
    const std::vector<uint8_t>* bytes = job.png->get(job.error);
    if (bytes && !given_up()) {
        job.file = std::make_unique<OutputFile>(target_for(job.path));
        if (!write_unnamed(*job.file, *bytes, job.error)) job.file.reset();
    }
    job.png.reset();  // the last job that holds the bytes lets them go
}

bool PictureFileQueue::given_up() const {
    std::lock_guard lock(mutex_);
    return !error_.empty() || abandoned_;
}

void PictureFileQueue::write(Job& job) {
    if (given_up()) return;
    std::string& error = job.error;
    if (error.empty() && job.file && job.file->commit(error)) {
        std::lock_guard lock(mutex_);
        ++written_;
        return;
    }
    job.file.reset();
    std::lock_guard lock(mutex_);
    if (error_.empty()) error_ = "frame " + job.path.string() + " and the frames after it not written: " + error;
}

void PictureFileQueue::push(const pc::Picture& picture, std::filesystem::path path, bool repeat) {
    auto job = std::make_shared<Job>();
    job->path = std::move(path);
    job->repeat = repeat && last_png_;
    if (!job->repeat) {
        job->picture = picture;
        last_png_ = std::make_shared<Encoded>();
    }
    job->png = last_png_;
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
