// --frames=DIR: one PNG per frame end, DIR/00001.png, 00002.png, ...; DIR
// is made when missing. Each picture is whole once it has its name, so an
// aborted run keeps the frames it wrote.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include "host/formats/picture_scaling.h"
#include "host/outputs/output.h"

namespace host {

class FramePicturesOutput final : public Output {
public:
    explicit FramePicturesOutput(std::filesystem::path dir, OutputShape shape = {})
        : dir_(std::move(dir)), scaler_(shape) {}

    std::string path() const override { return dir_.string(); }
    bool lost_when_discarded() const override { return false; }
    Wants wants() const override { return {true, false}; }
    std::vector<OutputTarget> targets() const override;
    bool prepare(std::string& problem) override;
    void frame_end(const FrameEnd& frame) override;
    // Fails when a frame could not be written during the run.
    bool finish(std::string& failure) override;
    void discard() override {}  // every written frame is complete

    uint32_t frames_written() const { return frames_written_; }

private:
    std::filesystem::path dir_;
    OutputPictures scaler_;
    uint32_t frame_number_ = 0;
    uint32_t frames_written_ = 0;
    std::string error_;  // about the first frame that could not be written
};

// "00001.png": the name of the `number`-th frame picture.
std::string frame_file_name(uint32_t number);
// Whether `name` is the name of a frame picture, of any number.
bool is_frame_file_name(const std::string& name);

}  // namespace host
