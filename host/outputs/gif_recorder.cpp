#include "host/outputs/gif_recorder.h"

namespace host {

void GifRecorder::close_picture(uint64_t end_pit) {
    if (pace_ != Pace::per_frame_end) {
        // A picture too brief for a centisecond is never seen in the GIF;
        // the time it had counts towards the next one. The first one
        // tells whether the frames pass time at all.
        const uint64_t delay = timeline_->delay_until(end_pit);
        if (pace_ == Pace::unknown) pace_ = delay > 0 ? Pace::timed : Pace::per_frame_end;
        if (pace_ == Pace::timed) {
            writer_.add(scaler_.scaled(shown_), delay);
            return;
        }
    }
    writer_.add(scaler_.scaled(shown_), shortest_honoured_delay_cs * frame_ends_shown_);
}

void GifRecorder::frame_end(const FrameEnd& frame) {
    if (ended_) return;
    const pc::Picture& picture = *frame.picture;
    if (!recording_) {
        // The time runs from the first frame end, so that the delays round
        // as they would with the pictures before the animation drew; those
        // show the mode set's black, which is not the animation's.
        if (!timeline_) {
            // A stretch of the run (--from) keeps the whole run's origin, so
            // that its delays round as the whole run's GIF's do.
            timeline_.emplace(frame.first_pit.value_or(frame.pit));
            shown_ = picture;
            frame_ends_shown_ = 0;
        }
        if (!frame.drawn) {
            ++frame_ends_shown_;
            return;
        }
        timeline_->delay_until(frame.pit);
        recording_ = true;
        shown_ = picture;
        frame_ends_shown_ = 1;
        return;
    }
    if (resuming_) {
        // A later file of a batch: the gap since the last one's close is
        // left out, and so is its mode set's black before it drew.
        timeline_->skip_to(frame.pit);
        if (!frame.drawn) return;
        resuming_ = false;
        shown_ = picture;  // the last file's closing picture is already timed
        frame_ends_shown_ = 1;
        return;
    }
    if (picture == shown_) {
        ++frame_ends_shown_;
        return;
    }
    close_picture(frame.pit);
    shown_ = picture;
    frame_ends_shown_ = 1;
}

void GifRecorder::playback_end(uint64_t pit) {
    // A later file's marker close comes before its first frame end.
    if (ended_ || !timeline_ || resuming_) return;
    // An animation that never drew is the black it showed, as ffmpeg
    // converts it, rather than no GIF at all.
    recording_ = true;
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

std::vector<std::string> GifRecorder::hints() const {
    if (pace_ != Pace::per_frame_end || writer_.frames() == 0) return {};
    return {"the frames wait 0 ticks, so " + path_ + " shows each frame end's picture for " +
            std::to_string(shortest_honoured_delay_cs) + " cs, the shortest delay browsers honour"};
}

}  // namespace host
