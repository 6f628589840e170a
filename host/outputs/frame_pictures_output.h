// --frames=DIR: one PNG per frame end, DIR/00001.png, 00002.png, ...; DIR
// is made when missing. Each picture is whole once it has its name, so an
// aborted run keeps the frames it wrote. With --timeline=FILE.ffconcat, at
// the end also ffmpeg's concat list of them with each one's duration in
// PC time (concat_timeline.h), written through the file door like any
// other output file. The pictures are encoded behind the run
// (picture_file_queue.h); a frame end that shows the picture of the one
// before gets the same file again without encoding it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "host/formats/concat_timeline.h"
#include "host/formats/picture_scaling.h"
#include "host/formats/png_writer.h"
#include "host/outputs/output.h"
#include "host/outputs/picture_file_queue.h"
#include "host/outputs/text_output.h"

namespace host {

class FramePicturesOutput final : public Output {
public:
    // `level`: zlib's, 0-9. `workers`: encoding threads, 0 for none (every
    // picture written before frame_end returns).
    explicit FramePicturesOutput(std::filesystem::path dir, OutputShape shape = {}, std::string timeline_path = "",
                                 int level = png_frames_level, unsigned workers = OrderedWorkers::for_this_host());

    std::string path() const override { return dir_.string(); }
    bool failed_for_good() const override;
    bool lost_when_discarded() const override { return false; }
    Wants wants() const override { return {true, false}; }
    std::vector<OutputTarget> targets() const override;
    bool prepare(std::string& problem) override;
    void frame_end(const FrameEnd& frame) override;
    void playback_end(uint64_t pit) override;
    // Fails when a frame could not be written during the run.
    bool finish(std::string& failure) override;
    // Every written frame is complete, those still queued are written first;
    // the list is not written.
    void discard() override;
    // Numbered pictures an earlier run left beyond this run's last one;
    // a list whose files ffmpeg takes only with -safe 0.
    std::vector<std::string> hints() const override;

    // The frames written so far.
    uint32_t frames_written() const { return queue_ ? queue_->written() : 0; }

private:
    std::string folder_from_timeline() const;
    // The list's pictures and ends as the run gave them, up to the frame
    // that could not be written, once the queue is drained.
    void build_timeline();

    std::filesystem::path dir_;
    OutputPictures shaper_;
    int level_;
    unsigned workers_;
    uint32_t frame_number_ = 0;
    std::unique_ptr<PictureFileQueue> queue_;
    pc::Picture last_;  // the picture queued last
    // For the list: each frame end (its number) and each end (0), at its
    // PC time, in order.
    struct TimelineEvent {
        uint32_t frame = 0;
        uint64_t pit = 0;
    };
    std::vector<TimelineEvent> events_;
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
