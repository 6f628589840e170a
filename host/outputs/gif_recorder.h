// --record=FILE.gif: the playback as the user saw it, from the first frame
// end to the end of the last frame's wait. Each picture that differs from
// the one before becomes a frame, shown for as long as it stood on the
// screen in PC time (virtual PC time under the virtual clock).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include "host/formats/gif_timeline.h"
#include "host/formats/gif_writer.h"
#include "host/outputs/output.h"
#include "pc/picture.h"

namespace host {

class GifRecorder final : public Output {
public:
    explicit GifRecorder(std::filesystem::path path)
        : path_(path == "-" ? "standard output" : path.string()),
          writer_(OutputTarget{"--record", path.string(), OutputTarget::Kind::file, "GIF"}) {}

    std::string path() const override { return path_; }
    Wants wants() const override { return {true, false}; }
    std::vector<OutputTarget> targets() const override { return {writer_.target()}; }
    // The file is made at the first picture; here it is only probed.
    bool prepare(std::string& problem) override { return writer_.prepare(problem); }

    // A frame end, its picture on the screen.
    void frame_end(const FrameEnd& frame) override;
    // Playback is over at `pit`: the last picture ends here. Before the
    // first frame end nothing has started and this is no end.
    void playback_end(uint64_t pit) override;
    // A later file of a batch: its pictures follow the last file's at once,
    // the time between the two playbacks left out.
    void file_start(const FileStart& file) override;

    // Completes the file; false when it could not be written or nothing
    // was played.
    bool finish(std::string& failure) override;
    void discard() override { writer_.discard(); }

private:
    void close_picture(uint64_t end_pit);

    std::string path_;
    GifWriter writer_;
    std::optional<GifTimeline> timeline_;
    pc::Picture shown_;  // on the screen since the last change
    bool ended_ = false;
    bool resuming_ = false;  // the next frame end starts a later file's playback
};

}  // namespace host
