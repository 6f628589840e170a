// --record=FILE.gif: the playback as the user saw it, from the first frame
// end whose picture the animation drew (the first frame end, when it never
// drew) to the end of the last frame's wait. Each picture that differs from the one before becomes a frame,
// shown for as long as it stood on the screen in PC time (virtual PC time
// under the virtual clock).
//
// Frames that wait 0 ticks pass no PC time, and a GIF cannot show a
// picture for no time: when the first picture changes (or the playback
// ends) before a centisecond passed, each frame end's picture is shown for
// 2 cs instead, the shortest delay browsers honour (they slow anything
// shorter to 10 cs), and a hint says so.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include "host/formats/gif_timeline.h"
#include "host/formats/gif_writer.h"
#include "host/formats/picture_scaling.h"
#include "host/outputs/output.h"
#include "pc/picture.h"

namespace host {

// The delay of each frame end's picture when the frames pass no time.
inline constexpr uint64_t shortest_honoured_delay_cs = 2;

class GifRecorder final : public Output {
public:
    // `loop`, `workers`: GifWriter's; `shape`: the size the pictures are
    // stored in.
    explicit GifRecorder(std::filesystem::path path, int loop = 0, OutputShape shape = {},
                         unsigned workers = OrderedWorkers::for_this_host())
        : path_(path == "-" ? "standard output" : path.string()),
          writer_(OutputTarget{"--record", path.string(), OutputTarget::Kind::file, "GIF"}, loop, workers),
          scaler_(shape) {}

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
    bool failed_for_good() const override { return writer_.failed(); }
    std::vector<std::string> hints() const override;

private:
    enum class Pace { unknown, timed, per_frame_end };
    // The shown picture is replaced (or the playback ends) at `end_pit`.
    void close_picture(uint64_t end_pit);

    std::string path_;
    GifWriter writer_;
    OutputPictures scaler_;
    std::optional<GifTimeline> timeline_;
    pc::Picture shown_;              // on the screen since the last change
    uint32_t frame_ends_shown_ = 0;  // of shown_, counted while per_frame_end
    Pace pace_ = Pace::unknown;
    bool recording_ = false;  // since the first picture the animation drew
    bool ended_ = false;
    bool resuming_ = false;  // the next frame end starts a later file's playback
};

}  // namespace host
