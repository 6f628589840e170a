// An animated GIF of the PC's pictures: 8-bit indices as they are, the
// global colour table the first picture's palette. Each frame after the
// first stores only what changed colour (gif_frame_plan.h); the rest of
// the screen is left as it was.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <mutex>
#include <optional>
#include "host/formats/gif_frame_plan.h"
#include "host/output_paths/output_file.h"
#include "host/outputs/ordered_workers.h"
#include "pc/picture.h"

struct GifFileType;

namespace host {

class GifWriter {
public:
    // `loop` as ffmpeg's -loop counts: -1 plays once (no repeat count in
    // the file), 0 repeats for ever, N repeats N times.
    explicit GifWriter(std::filesystem::path path, int loop = 0, unsigned workers = 0);
    // Through the output file door of `target` (a path, "-", a device).
    // `workers`: threads that encode frames (OrderedWorkers); 0 encodes
    // each on the caller's thread as it is added. The file is the same.
    explicit GifWriter(OutputTarget target, int loop = 0, unsigned workers = 0);
    ~GifWriter();  // an unfinished file is removed

    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    const OutputTarget& target() const { return file_.target(); }
    // Checks the file can be written before anything is recorded; false
    // with `problem` set to the line for stderr.
    bool prepare(std::string& problem) { return file_.prepare(problem); }

    // Adds `picture`, shown for `delay_cs` centiseconds. The first picture
    // sets the size of the screen. False once anything failed (a failure
    // on a worker shows at a later call).
    bool add(const pc::Picture& picture, uint64_t delay_cs);

    // Completes the file under its final name; false with `error` set when
    // it could not be written (or had no frame).
    bool finish(std::string& error);
    // Gives the file up: the temporary file is removed.
    void discard();

    uint32_t frames() const { return frames_; }
    // Something failed (a write, giflib, the picture's size): nothing more
    // will be written.
    bool failed() const;

private:
    using Shared = std::shared_ptr<const pc::Picture>;
    struct Frame {
        Shared before;  // null for the first frame
        Shared after;
        std::optional<GifFrameDiff> diff;  // of the two, when there is a before
        uint16_t delay_cs = 0;
        std::string bytes;  // its blocks, once encoded
        std::string error;
    };

    bool start(const pc::Picture& picture);
    bool put_loop();
    void queue_frame(Shared before, Shared after, uint16_t delay_cs);
    // The frame's blocks; on any worker.
    void encode(Frame& frame) const;
    // The frame's blocks after those before it; in turn.
    void put(Frame& frame);
    void fail(const std::string& what);
    // giflib's output: its bytes gathered, handed on in pieces.
    static int take_bytes(GifFileType* gif, const unsigned char* bytes, int count);
    bool hand_on();

    OutputFile file_;
    GifFileType* gif_ = nullptr;                 // the file's header, loop and trailer
    int fd_ = -1;                                // the door's
    std::string pending_;                        // bytes not yet handed on
    Shared last_;                                // the screen as the frames so far leave it
    std::array<pc::Rgb, 256> global_palette_{};  // the first picture's
    uint32_t frames_ = 0;
    int loop_ = 0;
    mutable std::mutex error_mutex_;  // the caller and the part in turn
    std::string error_;
    OrderedWorkers workers_;  // last: stopped before the rest goes
};

}  // namespace host
