#include "host/outputs/picture_file_queue.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/formats/png_writer.h"
#include "host/outputs/output_file.h"

namespace host {

namespace {

// More threads than this gain nothing: the files are still created and
// renamed one after the other.
constexpr unsigned most_workers = 6;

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

unsigned PictureFileQueue::workers_for_this_host() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cpus = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : int(std::thread::hardware_concurrency());
    if (cpus <= 1) return 0;
    return std::min(unsigned(cpus - 1), most_workers);
}

PictureFileQueue::PictureFileQueue(int level, unsigned workers, size_t depth)
    : level_(level), depth_(std::max<size_t>(depth, 1)) {
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

PictureFileQueue::~PictureFileQueue() { abandon(); }

void PictureFileQueue::encode(Job& job) const {
    if (!job.repeat) encode_png(job.picture, level_, job.bytes, job.encode_error);
    job.picture = pc::Picture{};  // its memory back before the wait for the turn
}

void PictureFileQueue::write(Job& job) {
    {
        std::lock_guard lock(mutex_);
        if (!error_.empty() || abandoned_) return;
    }
    const std::vector<uint8_t>& bytes = job.repeat ? last_bytes_ : job.bytes;
    std::string error = job.encode_error;
    if (error.empty()) {
        OutputFile out(OutputTarget{"--frames", job.path.string(), OutputTarget::Kind::file, "PNG"});
        const int fd = out.open(error);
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

void PictureFileQueue::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            waiting_.wait(lock, [this] { return !queued_.empty() || stopping_; });
            if (queued_.empty()) return;
            job = std::move(queued_.front());
            queued_.pop_front();
        }
        encode(job);
        {
            std::unique_lock lock(mutex_);
            turn_.wait(lock, [&] { return next_to_write_ == job.sequence; });
        }
        write(job);
        {
            std::lock_guard lock(mutex_);
            ++next_to_write_;
            --in_hand_;
        }
        turn_.notify_all();
        room_.notify_all();
    }
}

void PictureFileQueue::push(const pc::Picture& picture, std::filesystem::path path, bool repeat) {
    Job job;
    job.path = std::move(path);
    job.repeat = repeat;
    if (!repeat) job.picture = picture;
    if (workers_.empty()) {
        job.sequence = next_sequence_++;
        encode(job);
        write(job);
        ++next_to_write_;
        return;
    }
    {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return in_hand_ < depth_; });
        job.sequence = next_sequence_++;
        ++in_hand_;
        queued_.push_back(std::move(job));
    }
    waiting_.notify_one();
}

void PictureFileQueue::drain() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return in_hand_ == 0; });
}

void PictureFileQueue::abandon() {
    {
        std::lock_guard lock(mutex_);
        if (!queued_.empty()) {
            // The dropped jobs' turns are passed over.
            in_hand_ -= queued_.size();
            queued_.clear();
        }
        abandoned_ = true;
        stopping_ = true;
    }
    waiting_.notify_all();
    turn_.notify_all();
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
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
