/*
 * Takes in pictures during the run and writes them as PNG files: frames at once, snapshots only in
 * finish(), from the copies kept in memory. A failed frame leaves its message in frames_error_,
 * which both stops further frames and is reported first by finish().
 */
#include "host/outputs/picture_outputs.h"

#include <cstdio>

#include "host/outputs/png_writer.h"

namespace host {

std::string frame_file_name(uint32_t number) {
    char name[32];
    // Five digits at least, so names sort by number up to 99999; frame 100000 gets six, which
    // still fits the array.
    std::snprintf(name, sizeof name, "%05u.png", number);
    return name;
}

PictureOutputs::PictureOutputs(const Options& options)
    : frames_dir_(options.frames_dir),
      snapshot_path_(options.snapshot_path),
      snapshot_exit_path_(options.snapshot_exit_path) {}

void PictureOutputs::frame_end(const pc::Picture& picture) {
    ++frame_number_;
    // Copied before the return below, so the snapshot follows the run even after the frames have
    // stopped.
    if (!snapshot_path_.empty()) last_frame_ = picture;
    // After the first failure (a full disk, most likely) the frames stop:
    // a sequence with holes would be worse than a short one.
    if (frames_dir_.empty() || !frames_error_.empty()) return;
    std::filesystem::path path = frames_dir_ / frame_file_name(frame_number_);
    std::string error;
    if (write_png(path, picture, error)) {
        ++frames_written_;
    } else {
        frames_error_ = "frame " + path.string() + " and the frames after it not written: " + error;
    }
}

std::vector<std::string> PictureOutputs::finish() {
    std::vector<std::string> failures;
    if (!frames_error_.empty()) failures.push_back(frames_error_);
    auto write = [&](const std::string& path, const std::optional<pc::Picture>& picture) {
        // Stands as the reason only when there is no picture; otherwise write_png() is given the
        // string to fill.
        std::string error = "no picture was taken";
        if (!picture || !write_png(path, *picture, error)) failures.push_back(path + " not written: " + error);
    };
    if (!snapshot_path_.empty()) write(snapshot_path_, last_frame_ ? last_frame_ : exit_picture_);
    if (!snapshot_exit_path_.empty()) write(snapshot_exit_path_, exit_picture_);
    return failures;
}

}  // namespace host
