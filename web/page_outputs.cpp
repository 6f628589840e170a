/*
 * Gathers a run's frame hashes as text and copies one chosen picture, both in memory; prepare()
 * must precede the first frame_end(), because it overwrites the text with the header.
 */
#include "web/page_outputs.h"

#include "host/formats/frame_hash_stream.h"

namespace web {

HashListOutput::HashListOutput(const std::vector<uint8_t>& animation_start, bool indices_only) {
    host::FrameArea area;
    area.palette = !indices_only;
    stream_ = host::frame_hash_stream(animation_start, area);
    hasher_.set_area(area);
}

bool HashListOutput::prepare(std::string&) {
    text_ = host::framemd5_header(stream_);
    return true;
}

void HashListOutput::frame_end(const host::FrameEnd& frame) {
    // Passes 0 for the first frame, whereas FrameSnapshotOutput's number counts from 1.
    text_ += host::frame_hash_line(frames_++, *frame.picture, hasher_, frame.same_picture);
}

void FrameSnapshotOutput::frame_end(const host::FrameEnd& frame) {
    if (frame.number == number_) picture_ = *frame.picture;
}

}  // namespace web
