#include "host/outputs/frame_pictures_output.h"

#include <cstdint>
#include <cstdio>

#include "host/outputs/output_file.h"
#include "host/formats/png_writer.h"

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
    return first.prepare(problem);
}

void FramePicturesOutput::frame_end(const FrameEnd& frame) {
    ++frame_number_;
    // After the first failure (a full disk, most likely) the frames stop:
    // a sequence with holes would be worse than a short one.
    if (!error_.empty()) return;
    const std::filesystem::path path = dir_ / frame_file_name(frame_number_);
    std::string error;
    if (write_png(path, scaler_.scaled(*frame.picture), error)) {
        ++frames_written_;
    } else {
        error_ = "frame " + path.string() + " and the frames after it not written: " + error;
    }
}

bool FramePicturesOutput::finish(std::string& failure) {
    if (error_.empty()) return true;
    failure = error_;
    return false;
}

}  // namespace host
