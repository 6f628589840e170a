/*
 * Copies pictures during the run and encodes only the chosen one, scaled, in finish().
 */
#include "host/outputs/snapshot_output.h"

#include "host/formats/png_writer.h"

namespace host {

void SnapshotOutput::frame_end(const FrameEnd& frame) {
    if (moment_ == last_frame_end) last_frame_ = *frame.picture;
}

bool SnapshotOutput::finish(std::string& failure) {
    // For at_exit, last_frame_ is never filled, so the exit picture is used.
    const std::optional<pc::Picture>& picture = last_frame_ ? last_frame_ : exit_picture_;
    std::string error = "no picture was taken";
    if (picture) {
        const int fd = file_.open(error);
        // Any step that fails leaves its reason in `error`.
        if (fd >= 0 && write_png_to(fd, scaler_.scaled(*picture), error) && file_.commit(error)) return true;
    }
    file_.discard();
    failure = not_written_line(file_.name(), error);
    return false;
}

}  // namespace host
