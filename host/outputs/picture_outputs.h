// The pictures a run writes: one PNG per frame end (--frames), the picture
// of the last frame end (--snapshot; the exit picture when there was no
// frame end) and the picture at exit (--snapshot-exit).
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include "host/cli/options.h"
#include "pc/picture.h"

namespace host {

class PictureOutputs {
public:
    explicit PictureOutputs(const Options& options);

    // Whether the picture is needed at frame ends / at exit.
    bool wants_frames() const { return !frames_dir_.empty() || !snapshot_path_.empty(); }
    bool wants_exit() const { return !snapshot_path_.empty() || !snapshot_exit_path_.empty(); }

    void frame_end(const pc::Picture& picture);
    void exit(const pc::Picture& picture) { exit_picture_ = picture; }

    // Writes the snapshots. Returns the outputs that could not be completed,
    // one line each, including a failure of the frames met during the run.
    std::vector<std::string> finish();

    uint32_t frames_written() const { return frames_written_; }

private:
    std::filesystem::path frames_dir_;
    std::string snapshot_path_;
    std::string snapshot_exit_path_;
    std::optional<pc::Picture> last_frame_;
    std::optional<pc::Picture> exit_picture_;
    uint32_t frame_number_ = 0;
    uint32_t frames_written_ = 0;
    std::string frames_error_;  // the first frame that could not be written
};

// "00001.png": the name of the `number`-th frame picture.
std::string frame_file_name(uint32_t number);

}  // namespace host
