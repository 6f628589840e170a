// A PNG of one picture of the run: --snapshot, the picture at the last
// frame end (at exit when no frame end came: a run the marker file
// refused), and --snapshot-exit, the picture at exit after the program
// restored the display. Written at the end, so a snapshot of an aborted
// run is not written at all.
#pragma once
#include <optional>
#include <string>
#include "host/formats/picture_scaling.h"
#include "host/outputs/output.h"
#include "host/output_paths/output_file.h"

namespace host {

class SnapshotOutput final : public Output {
public:
    enum Moment { last_frame_end, at_exit };
    SnapshotOutput(std::string path, Moment moment, OutputShape shape = {})
        : file_(OutputTarget{moment == at_exit ? "--snapshot-exit" : "--snapshot", std::move(path),
                             OutputTarget::Kind::file, "PNG"}),
          moment_(moment),
          scaler_(shape) {}

    std::string path() const override { return file_.name(); }
    Wants wants() const override { return {moment_ == last_frame_end, true}; }
    std::vector<OutputTarget> targets() const override { return {file_.target()}; }
    bool prepare(std::string& problem) override { return file_.prepare(problem); }
    // In a batch the snapshot is the last file's: its last frame end, or
    // its exit when it had none.
    void file_start(const FileStart&) override { last_frame_.reset(); }
    void frame_end(const FrameEnd& frame) override;
    void exit_picture(const pc::Picture& picture) override { exit_picture_ = picture; }
    bool finish(std::string& failure) override;
    void discard() override { file_.discard(); }  // nothing is written before finish()

private:
    OutputFile file_;
    Moment moment_;
    OutputPictures scaler_;
    std::optional<pc::Picture> last_frame_;
    std::optional<pc::Picture> exit_picture_;
};

}  // namespace host
