#include "host/outputs/snapshot_output.h"

#include "host/outputs/output_file.h"
#include "host/formats/png_writer.h"

namespace host {

bool SnapshotOutput::prepare(std::string& problem) {
    std::string error;
    if (can_create_file(path_, error)) return true;
    problem = "cannot create " + path_ + ": " + error;
    return false;
}

void SnapshotOutput::frame_end(const FrameEnd& frame) {
    if (moment_ == last_frame_end) last_frame_ = *frame.picture;
}

bool SnapshotOutput::finish(std::string& failure) {
    const std::optional<pc::Picture>& picture = last_frame_ ? last_frame_ : exit_picture_;
    std::string error = "no picture was taken";
    if (picture && write_png(path_, *picture, error)) return true;
    failure = not_written_line(path_, error);
    return false;
}

}  // namespace host
