#include "host/outputs/frame_pictures_output.h"

#include <cstdio>

#include "host/outputs/output_file.h"
#include "host/formats/png_writer.h"

namespace host {

std::string frame_file_name(uint32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%05u.png", number);
    return name;
}

bool FramePicturesOutput::prepare(std::string& problem) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (!std::filesystem::is_directory(dir_, ec)) {
        problem = "cannot create the folder " + dir_.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    std::string error;
    if (!can_create_file(dir_ / frame_file_name(1), error)) {
        problem = "cannot write frames into " + dir_.string() + ": " + error;
        return false;
    }
    return true;
}

void FramePicturesOutput::frame_end(const FrameEnd& frame) {
    ++frame_number_;
    // After the first failure (a full disk, most likely) the frames stop:
    // a sequence with holes would be worse than a short one.
    if (!error_.empty()) return;
    const std::filesystem::path path = dir_ / frame_file_name(frame_number_);
    std::string error;
    if (write_png(path, *frame.picture, error)) {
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
