// --record=FILE.gif: the playback as the user saw it, from the first frame
// end to the end of the last frame's wait. Each picture that differs from
// the one before becomes a frame, shown for as long as it stood on the
// screen in PC time (virtual PC time under the virtual clock).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include "host/outputs/gif_timeline.h"
#include "host/outputs/gif_writer.h"
#include "pc/picture.h"

namespace host {

class GifRecorder {
public:
    explicit GifRecorder(std::filesystem::path path) : writer_(std::move(path)) {}

    // A frame end at PC time `pit`, `picture` on the screen.
    void frame_end(const pc::Picture& picture, uint64_t pit);

    // Playback is over at `pit`: the last picture ends here. Before the
    // first frame end nothing has started and this is no end.
    void playback_end(uint64_t pit);

    // Completes the file; false with `error` set when it could not be
    // written or nothing was played.
    bool finish(std::string& error);

private:
    void close_picture(uint64_t end_pit);

    GifWriter writer_;
    std::optional<GifTimeline> timeline_;
    pc::Picture shown_;  // on the screen since the last change
    bool ended_ = false;
};

}  // namespace host
