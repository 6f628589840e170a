#include "host/outputs/frame_pictures_output.h"

#include <cstdint>
#include <cstdio>

#include "host/outputs/output_file.h"

namespace host {

std::string frame_file_name(uint32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%05u.png", number);
    return name;
}

bool is_frame_file_name(const std::string& name) {
    const size_t digits = name.size() >= 4 ? name.size() - 4 : 0;
    if (digits < 5 || digits > 10 || name.compare(digits, 4, ".png") != 0) return false;
    uint64_t number = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        number = number * 10 + uint64_t(name[i] - '0');
    }
    return number >= 1 && number <= UINT32_MAX && frame_file_name(uint32_t(number)) == name;
}

std::vector<OutputTarget> FramePicturesOutput::targets() const {
    return {OutputTarget{"--frames", dir_.string(), OutputTarget::Kind::folder, "PNG", is_frame_file_name}};
}

bool FramePicturesOutput::prepare(std::string& problem) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (!std::filesystem::is_directory(dir_, ec)) {
        problem = cannot_write_line(targets()[0], ec ? reason_for(ec.value()) : "it is not a folder");
        return false;
    }
    // The first frame's file as the door will write it: the folder takes
    // new files, and a picture of an earlier run there may be replaced.
    OutputFile first(OutputTarget{"--frames", (dir_ / frame_file_name(1)).string(), OutputTarget::Kind::file, "PNG"});
    if (!first.prepare(problem)) return false;
    // A few pictures per worker keep each busy while the next waits.
    queue_ = std::make_unique<PictureFileQueue>(level_, workers_, size_t(2) * workers_ + 1);
    return true;
}

void FramePicturesOutput::frame_end(const FrameEnd& frame) {
    ++frame_number_;
    if (!queue_) return;
    const bool repeat = frame_number_ > 1 && (frame.same_picture || *frame.picture == last_);
    if (!repeat) last_ = *frame.picture;
    queue_->push(*frame.picture, dir_ / frame_file_name(frame_number_), repeat);
}

bool FramePicturesOutput::finish(std::string& failure) {
    if (!queue_) return true;
    queue_->drain();
    failure = queue_->error();
    return failure.empty();
}

void FramePicturesOutput::discard() {
    // The frames the run reached are the user's as they were before the
    // abort: the few still queued are written, then the workers stop.
    if (!queue_) return;
    queue_->drain();
    queue_->abandon();
}

}  // namespace host
