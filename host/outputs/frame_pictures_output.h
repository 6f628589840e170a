// --frames=DIR: one PNG per frame end, DIR/00001.png, 00002.png, ...; DIR
// is made when missing. Each picture is whole once it has its name, so an
// aborted run keeps the frames it wrote. With --timeline=FILE.ffconcat, at
// the end also ffmpeg's concat list of them with each one's duration in
// PC time (concat_timeline.h), written through the file door like any
// other output file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include "host/formats/concat_timeline.h"
#include "host/formats/picture_scaling.h"
#include "host/outputs/output.h"
#include "host/outputs/text_output.h"

namespace host {

class FramePicturesOutput final : public Output {
public:
    explicit FramePicturesOutput(std::filesystem::path dir, OutputShape shape = {}, std::string timeline_path = "");

    std::string path() const override { return dir_.string(); }
    bool lost_when_discarded() const override { return false; }
    Wants wants() const override { return {true, false}; }
    std::vector<OutputTarget> targets() const override;
    bool prepare(std::string& problem) override;
    void frame_end(const FrameEnd& frame) override;
    void playback_end(uint64_t pit) override { timeline_.end(pit); }
    // Fails when a frame could not be written during the run.
    bool finish(std::string& failure) override;
    void discard() override;  // every written frame is complete; the list is not written
    // Numbered pictures an earlier run left beyond this run's last one;
    // a list whose files ffmpeg takes only with -safe 0.
    std::vector<std::string> hints() const override;

    uint32_t frames_written() const { return frames_written_; }

private:
    std::string folder_from_timeline() const;

    std::filesystem::path dir_;
    OutputPictures shaper_;
    uint32_t frame_number_ = 0;
    uint32_t frames_written_ = 0;
    std::string error_;  // about the first frame that could not be written
    std::string timeline_path_;
    std::optional<TextOutput> timeline_file_;
    ConcatTimeline timeline_;
    std::string folder_;  // from the list's folder to dir_, once finished
};

// "00001.png": the name of the `number`-th frame picture.
std::string frame_file_name(uint32_t number);
// Whether `name` is the name of a frame picture, of any number.
bool is_frame_file_name(const std::string& name);

}  // namespace host
