#include "host/outputs/gif_recorder.h"

namespace host {

void GifRecorder::close_picture(uint64_t end_pit) {
    // A picture too brief for a centisecond is never seen in the GIF; the
    // time it had counts towards the next one.
    writer_.add(shown_, timeline_->delay_until(end_pit));
}

void GifRecorder::frame_end(const pc::Picture& picture, uint64_t pit) {
    if (ended_) return;
    if (!timeline_) {
        timeline_.emplace(pit);
        shown_ = picture;
        return;
    }
    if (picture == shown_) return;
    close_picture(pit);
    shown_ = picture;
}

void GifRecorder::playback_end(uint64_t pit) {
    if (ended_ || !timeline_) return;
    close_picture(pit);
    ended_ = true;
}

bool GifRecorder::finish(std::string& error) { return writer_.finish(error); }

}  // namespace host
