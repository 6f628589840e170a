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
        // A stretch of the run keeps the whole run's rounding: its delays
        // are those the whole run's GIF has for the same pictures.
        timeline_.emplace(frame.first_pit.value_or(frame.pit));
        timeline_->delay_until(frame.pit);
        shown_ = picture;
        return;
    }
    if (picture == shown_) return;
    close_picture(frame.pit);
    shown_ = picture;
}

void GifRecorder::playback_end(uint64_t pit) {
    if (ended_ || !timeline_) return;
    close_picture(pit);
    ended_ = true;
}

bool GifRecorder::finish(std::string& failure) {
    std::string error;
    if (writer_.finish(error)) return true;
    failure = not_written_line(path_, error);
    return false;
}

}  // namespace host
