// --frames=DIR: one PNG per frame end, DIR/00001.png, 00002.png, ...; DIR
// is made when missing. Each picture is whole once it has its name, so an
// aborted run keeps the frames it wrote. The pictures are encoded behind
// the run (picture_file_queue.h); a frame end that shows the picture of
// the one before gets the same file again without encoding it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include "host/formats/png_writer.h"
#include "host/outputs/output.h"
#include "host/outputs/picture_file_queue.h"

namespace host {

class FramePicturesOutput final : public Output {
public:
    // `level`: zlib's, 0-9. `workers`: encoding threads, 0 for none (every
    // picture written before frame_end returns).
    explicit FramePicturesOutput(std::filesystem::path dir, int level = png_frames_level,
                                 unsigned workers = OrderedWorkers::for_this_host())
        : dir_(std::move(dir)), level_(level), workers_(workers) {}

    std::string path() const override { return dir_.string(); }
    bool lost_when_discarded() const override { return false; }
    Wants wants() const override { return {true, false}; }
    std::vector<OutputTarget> targets() const override;
    bool prepare(std::string& problem) override;
    void frame_end(const FrameEnd& frame) override;
    // Fails when a frame could not be written during the run.
    bool finish(std::string& failure) override;
    // Every written frame is complete; those still queued are written
    // first, as a run without the queue would have left them.
    void discard() override;

    // The frames written so far.
    uint32_t frames_written() const { return queue_ ? queue_->written() : 0; }

private:
    std::filesystem::path dir_;
    int level_;
    unsigned workers_;
    uint32_t frame_number_ = 0;
    std::unique_ptr<PictureFileQueue> queue_;
    pc::Picture last_;  // the picture queued last
};

// "00001.png": the name of the `number`-th frame picture.
std::string frame_file_name(uint32_t number);
// Whether `name` is the name of a frame picture, of any number.
bool is_frame_file_name(const std::string& name);

}  // namespace host
