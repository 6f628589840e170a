// --hash=FILE (and --hash-indices): one checksum line per frame end, in the
// layout of ffmpeg's framemd5 listing, written to FILE or, for "-", to
// standard output. The frame area is the animation's width x height from
// its header, clipped to the playback picture.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "host/formats/frame_hash.h"
#include "host/formats/framemd5_layout.h"
#include "host/outputs/ordered_workers.h"
#include "host/outputs/output.h"
#include "host/outputs/text_output.h"

namespace host {

class FrameHashOutput final : public Output {
public:
    // `program_args`: the program's arguments; the first names the animation
    // as DOS would find it. `indices_only` leaves the palette out.
    // `workers`: threads that hash the pictures that changed, the lines
    // still written in order; 0 hashes on the program's thread.
    FrameHashOutput(std::string path, bool indices_only, std::vector<std::string> program_args,
                    unsigned workers = OrderedWorkers::for_this_host());
    FrameHashOutput(const FrameHashOutput&) = delete;
    FrameHashOutput& operator=(const FrameHashOutput&) = delete;

    std::string path() const override { return text_.file().name(); }
    // A list on standard output (or a device) is no file left unwritten.
    bool lost_when_discarded() const override { return !text_.file().direct(); }
    Wants wants() const override { return {true, false}; }
    std::vector<OutputTarget> targets() const override { return {text_.file().target()}; }
    // Opens FILE (or takes standard output) and writes the list's header.
    bool prepare(std::string& problem) override;
    // Each later file of a batch starts a list of its own, header and all,
    // as if the lists of single runs were written one after the other.
    void file_start(const FileStart& file) override;

    void frame_end(const FrameEnd& frame) override;

    // Completes the list. False when a write failed (the file is then not
    // left behind).
    bool finish(std::string& failure) override;
    void discard() override;
    bool failed_for_good() const override;

private:
    void write_header();

    std::vector<std::string> program_args_;
    TextOutput text_;
    FrameHasher hasher_;
    uint64_t frames_ = 0;  // of the list being written
    bool finished_ = false;
    // With workers: the picture handed over last, and in turn the digest
    // its line had, for the frame ends that show it again.
    std::shared_ptr<const pc::Picture> last_;
    std::string last_digest_;
    // A line could not be written: set in turn, read at frame ends.
    std::atomic<bool> write_failed_{false};
    std::unique_ptr<OrderedWorkers> workers_;
};

// What the list's header says for this animation (its header's time per
// frame as the time base, the clipped frame area as the dimensions). Reads
// only the first 128 bytes of `animation_path`; an unreadable file gives the
// whole picture and a time base of 0.
Framemd5Stream hash_stream_for(const std::string& animation_path, FrameArea& area);

}  // namespace host
