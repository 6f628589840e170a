#include "host/outputs/gif_recorder.h"

namespace host {

void GifRecorder::close_picture(uint64_t end_pit) {
    // A picture too brief for a centisecond is never seen in the GIF; the
    // time it had counts towards the next one.
    writer_.add(shown_, timeline_->delay_until(end_pit));
}

void GifRecorder::frame_end(const FrameEnd& frame) {
    if (ended_) return;
    const pc::Picture& picture = *frame.picture;
    if (!timeline_) {
        timeline_.emplace(frame.pit);
        shown_ = picture;
        return;
    }
    if (resuming_) {
        resuming_ = false;
        timeline_->skip_to(frame.pit);
        shown_ = picture;  // the last file's closing picture is already timed
        return;
    }
    if (picture == shown_) return;
    close_picture(frame.pit);
    shown_ = picture;
}

void GifRecorder::playback_end(uint64_t pit) {
    // A later file's marker close comes before its first frame end.
    if (ended_ || !timeline_ || resuming_) return;
    close_picture(pit);
    ended_ = true;
}

void GifRecorder::file_start(const FileStart& file) {
    if (file.index == 0 || !timeline_) return;
    // A file that played no frame left the recording open: its close is
    // then no end either, and the gap is skipped all the same.
    if (ended_) {
        ended_ = false;
        resuming_ = true;
    }
}

bool GifRecorder::finish(std::string& failure) {
    std::string error;
    if (writer_.finish(error)) return true;
    failure = not_written_line(path_, error);
    return false;
}

}  // namespace host
