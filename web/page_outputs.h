// The outputs a page keeps in memory instead of files: the frame hash list,
// line for line what --hash writes, and the picture at one frame end, as
// --frames would have written it. The page offers them for download and
// hands them to a script that drives it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "host/formats/frame_hash.h"
#include "host/formats/framemd5_layout.h"
#include "host/outputs/output.h"
#include "pc/picture.h"

namespace web {

class HashListOutput final : public host::Output {
public:
    // `animation_start`: the animation's first bytes, for the list's header.
    HashListOutput(const std::vector<uint8_t>& animation_start, bool indices_only);

    std::string path() const override { return {}; }
    bool lost_when_discarded() const override { return false; }
    Wants wants() const override { return {true, false}; }
    bool prepare(std::string& problem) override;
    void frame_end(const host::FrameEnd& frame) override;
    bool finish(std::string&) override { return true; }
    void discard() override {}

    // The list so far: the header, then one line per frame end.
    const std::string& text() const { return text_; }

private:
    host::FrameHasher hasher_;
    host::Framemd5Stream stream_;
    uint64_t frames_ = 0;
    std::string text_;
};

// The picture at frame end `number` (1 for the first).
class FrameSnapshotOutput final : public host::Output {
public:
    explicit FrameSnapshotOutput(uint32_t number) : number_(number) {}

    std::string path() const override { return {}; }
    bool lost_when_discarded() const override { return false; }
    Wants wants() const override { return {true, false}; }
    bool prepare(std::string&) override { return true; }
    void frame_end(const host::FrameEnd& frame) override;
    bool finish(std::string&) override { return true; }
    void discard() override {}

    // Null until the run reached that frame end.
    const pc::Picture* picture() const { return picture_ ? &*picture_ : nullptr; }

private:
    uint32_t number_;
    std::optional<pc::Picture> picture_;
};

}  // namespace web
