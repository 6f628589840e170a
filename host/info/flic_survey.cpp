/*
 * Walks the frame-level chunks of one pass and records frames and sub-chunks in a FlicReport, with
 * warnings where stated sizes and the stream disagree. The header is read first, then PassWalk
 * moves a single cursor through the data, and findings that depend on where the pass ended come
 * last. Rests of frames and chunks are signed counts: a positive rest is skipped, while zero or
 * less leaves the stream where it stands. The other entry points supply the bytes from memory or
 * from a path.
 */
#include "host/info/flic_survey.h"

#include <string>

#include "flic/flic_format.h"
#include "flic/frame_time.h"
#include "host/info/counted_noun.h"
#include "host/info/decoder_reach.h"
#include "host/info/flic_findings.h"
#include "pc/platform/memory_files.h"

namespace host {

namespace {

std::string at(uint64_t offset) { return std::to_string(offset); }

// The player keeps its rests in signed 32-bit counters and lowers them by
// unsigned sizes; sizes of 2^31 or more thus give negative rests.
int32_t minus(int32_t a, uint32_t b) { return int32_t(uint32_t(a) - b); }

// One walk over the data, meant for a single run(). Reading and checking are interleaved on
// purpose: the checks quote in_.position(), so moving one across a read or skip changes the offset
// it reports.
class PassWalk {
public:
    PassWalk(FileBytes& file, FlicReport& report) : in_(file, flic_header_size), report_(report) {}

    void run() {
        const uint32_t frames = report_.header.frames_per_pass();
        report_.end = PassEnd::frame_count;
        // Even a frame of size 0 has its header read, so each round moves the stream on and the
        // loop ends with the data at the latest.
        for (uint32_t number = 1; number <= frames; ++number) {
            if (!walk_frame(number)) {
                report_.end = PassEnd::end_of_data;
                break;
            }
        }
        report_.end_offset = in_.position();
    }

private:
    void warn(const char* code, uint64_t offset, std::string text) { report_.add({code, offset, std::move(text)}); }

    // False when the data ends where the frame header should begin: the
    // player needs both bytes of the size's low word.
    bool walk_frame(uint32_t number) {
        // With 2 to 5 bytes left the frame is still walked, and the missing header bytes read as
        // FFh.
        if (in_.bytes_left() < 2) return false;
        FrameReport frame;
        frame.number = number;
        frame.offset = in_.position();
        frame.size = in_.dword();
        frame.type = in_.word();
        // Compares against the previous frame's end, so it must run before next_by_size_ is
        // updated below.
        check_frame_position(frame);
        check_frame_extent(frame);
        int32_t frame_left = 0;
        if (frame.type == prefix_type) {
            frame.prefix = true;
            walk_prefix(frame);
        } else {
            // A size below 16 wraps and comes out negative: size 10 gives -6, and nothing is
            // skipped for it.
            frame_left = int32_t(frame.size - frame_header_size);
            frame.chunk_count = in_.word();
            // Completes the 16-byte header: 4 bytes of size, 2 of type, 2 of count and these 8.
            in_.skip(8);
            if (frame.type != frame_type) {
                warn("unknown_frame_type", frame.offset,
                     "frame " + std::to_string(number) + " at " + at(frame.offset) + " has type " + hex16(frame.type) +
                         ", neither F1FAh nor F100h; the player walks it as a frame");
            }
            // walk_sub_chunks tests its counter after the first round, so a count of 0 would make
            // it walk up to 65536 sub-chunks.
            if (frame.chunk_count != 0) walk_sub_chunks(frame, frame_left);
            // Runs before the frame's rest is skipped, because its text gives the position where
            // the stream stands now.
            check_frame_rest(frame, frame_left);
        }
        frame.read_to = in_.position();
        if (frame_left > 0) in_.skip(uint32_t(frame_left));
        // Taken from the stated size, not from the cursor, so that the next frame's check can
        // compare the two. The 64-bit sum does not wrap.
        next_by_size_ = frame.offset + frame.size;
        report_.frames.push_back(std::move(frame));
        return true;
    }

    void walk_prefix(const FrameReport& frame) {
        // The guard keeps the unsigned subtraction from wrapping: size 4 less 6 would otherwise
        // skip nearly 4 GB, that is, to the end of the file.
        if (frame.size > chunk_header_size) in_.skip(frame.size - chunk_header_size);
        warn("prefix", frame.offset,
             "prefix chunk (F100h) at " + at(frame.offset) + " is skipped but counted as frame " +
                 std::to_string(frame.number) + ": a pass shows one picture fewer than the frame count");
        if (frame.size < chunk_header_size) {
            warn("frame_too_small", frame.offset,
                 "prefix chunk at " + at(frame.offset) + " has size " + std::to_string(frame.size) +
                     ", below its own 6-byte header; the next frame is read at " + at(in_.position()));
        }
    }

    // Needs a chunk_count other than 0. Lowers frame_left by the stated size of each sub-chunk,
    // not by the bytes consumed, so a decoder that overruns its chunk does not alter the frame's
    // rest.
    void walk_sub_chunks(FrameReport& frame, int32_t& frame_left) {
        uint16_t remaining = frame.chunk_count;
        do {
            // Stops the list here, since a count of up to 65535 would otherwise fill it with
            // entries made wholly of FFh bytes. A sub-chunk header cut off partway is still
            // recorded.
            if (in_.at_end()) {
                warn("data_ends_in_frame", in_.position(),
                     "the data ends in frame " + std::to_string(frame.number) + " after " +
                         std::to_string(frame.chunks.size()) + " of its " + counted(frame.chunk_count, "sub-chunk") +
                         "; the rest read as type FFFFh and are skipped");
                return;
            }
            SubChunkReport chunk;
            chunk.offset = in_.position();
            chunk.size = in_.dword();
            frame_left = minus(frame_left, chunk.size);
            chunk.type = in_.word();
            auto decoder = decoder_name(chunk.type);
            if (decoder) {
                chunk.decoder = *decoder;
                // Moves the cursor as the decoder would, so the rest computed below depends on
                // what was consumed.
                read_as_decoder(chunk.type, in_, report_.header.width, report_.header.height);
            }
            // What the player's chunk counter holds after the decoder: the
            // size less every byte read since the chunk's start.
            const int32_t chunk_left = int32_t(chunk.size - uint32_t(in_.position() - chunk.offset));
            // Without a decoder just the 6 header bytes have been read, so a chunk of size 26
            // skips 20 here.
            if (chunk_left > 0) in_.skip(uint32_t(chunk_left));
            // Called after the skip, so the position in its texts is where the next sub-chunk is
            // read.
            check_sub_chunk(frame, chunk, chunk_left);
            frame.chunks.push_back(std::move(chunk));
        } while (--remaining != 0);
    }

    void check_sub_chunk(const FrameReport& frame, const SubChunkReport& chunk, int32_t chunk_left) {
        const std::string name = "sub-chunk at " + at(chunk.offset) + " (type " + std::to_string(chunk.type) +
                                 (chunk.decoder.empty() ? "" : " " + std::string(chunk.decoder)) + ", size " +
                                 std::to_string(chunk.size) + ")";
        if (chunk.decoder.empty() && chunk.type != PSTAMP) {
            warn("unknown_chunk", chunk.offset,
                 name + " in frame " + std::to_string(frame.number) + " has no decoder; it is skipped");
        }
        // The offset is 64-bit, so a size near 2^32 cannot wrap the sum and hide the overrun.
        if (chunk.offset + chunk.size > in_.size()) {
            warn("chunk_past_end", chunk.offset,
                 name + " runs " + counted(chunk.offset + chunk.size - in_.size(), "byte") +
                     " past the end of the file");
        }
        // Must come before the test for negative sizes: size 4 less the 6-byte header is negative
        // too and would be reported as 2^31 or more.
        if (chunk.size < chunk_header_size) {
            warn("chunk_too_small", chunk.offset,
                 name + " is smaller than its own 6-byte header; the player goes on where the stream stands, at " +
                     at(in_.position()));
        } else if (chunk_left < 0 && int32_t(chunk.size - chunk_header_size) < 0) {
            warn("chunk_size_negative", chunk.offset,
                 name +
                     ": a size of 2^31 or more leaves a negative rest, which the player does not skip; it goes "
                     "on at " +
                     at(in_.position()));
        } else if (chunk_left < 0 && !in_.at_end()) {
            // A chunk of size 20 whose decoder has read 23 bytes since the chunk's start has
            // chunk_left -3, reported as 3 bytes past its end.
            warn("decoder_overrun", chunk.offset,
                 name + ": the decoder reads " + counted(uint64_t(-int64_t(chunk_left)), "byte") +
                     " past the chunk's end, and the player goes on from there, at " + at(in_.position()));
        }
    }

    // Sizes that contradict each other: the player's count of the frame's
    // rest ends below 0 (nothing is skipped) or wraps round past 2^31.
    void check_frame_rest(const FrameReport& frame, int32_t frame_left) {
        // Summed in 64 bits so that the total stays exact where the signed rest wraps.
        uint64_t sizes = 0;
        for (const SubChunkReport& chunk : frame.chunks) sizes += chunk.size;
        const std::string name = "frame " + std::to_string(frame.number) + " at " + at(frame.offset);
        // A rest of 0 or more matters here only when subtraction wrapped: 84 less 80000100h gives
        // 7FFFFF54h, a positive count that is then skipped.
        const std::string next = frame_left < 0
                                     ? "; the next frame is read where the stream stands, at " + at(in_.position())
                                     : "; the player's count of the frame's rest wraps round to " +
                                           counted(uint32_t(frame_left), "byte") + ", which it skips";
        if (frame.size < frame_header_size) {
            warn("frame_too_small", frame.offset,
                 name + " has size " + std::to_string(frame.size) + ", below its own 16-byte header" + next);
        } else if (int32_t(frame.size - frame_header_size) < 0) {
            warn("frame_size_negative", frame.offset,
                 name + " has size " + std::to_string(frame.size) +
                     ": 2^31 or more leaves a negative rest, which the player does not skip" + next);
        } else if (sizes > frame.size - frame_header_size) {
            // A frame of size 100 holds 84 bytes after its header; sub-chunks adding up to 90 are
            // reported as 6 bytes more.
            warn("chunks_exceed_frame", frame.offset,
                 name + ": its sub-chunks' sizes add up to " +
                     counted(sizes - (frame.size - frame_header_size), "byte") + " more than the frame holds" + next);
        }
    }

    void check_frame_extent(const FrameReport& frame) {
        if (frame.offset + frame.size <= in_.size()) return;
        warn("frame_past_end", frame.offset,
             "frame " + std::to_string(frame.number) + " at " + at(frame.offset) + " (size " +
                 std::to_string(frame.size) + ") runs " + counted(frame.offset + frame.size - in_.size(), "byte") +
                 " past the end of the file");
    }

    // A frame read elsewhere than where the previous frame's size ends is
    // the visible result of the sizes disagreeing.
    void check_frame_position(const FrameReport& frame) {
        // Frame 1 has no predecessor whose size could place it.
        if (frame.number == 1 || frame.offset == next_by_size_) return;
        warn("frame_moved", frame.offset,
             "frame " + std::to_string(frame.number) + " is read at " + at(frame.offset) + ", not at " +
                 at(next_by_size_) + " where the size of frame " + std::to_string(frame.number - 1) + " ends");
    }

    FileCursor in_;
    FlicReport& report_;
    // Where the last walked frame ends by its stated size; a frame at 128 with size 50 makes it
    // 178.
    uint64_t next_by_size_ = flic_header_size;
};

}  // namespace

// Without a FLIC magic the walk is left out, and report.end keeps its initial value,
// PassEnd::refused.
FlicReport inspect_flic(FileBytes& file) {
    FlicReport report;
    report.header = read_header_fields(file);
    report.ticks_per_frame = ticks_for_speed(report.header.magic, report.header.speed);
    add_header_findings(report);
    if (report.header.is_flic()) {
        PassWalk(file, report).run();
        add_pass_end_findings(file, report);
    }
    return report;
}

// Wraps the bytes as a named in-memory file, so both kinds of input take the same walk.
FlicReport inspect_flic(const std::vector<uint8_t>& file) {
    pc::MemoryFiles files;
    files.put("file", file);
    FileBytes bytes(files, "file");
    return inspect_flic(bytes);
}

std::optional<FlicReport> inspect_flic_file(pc::HostFiles& files, const std::string& path, std::string& error) {
    FileBytes bytes(files, path);
    if (!bytes.is_open()) {
        error = bytes.open_error();
        return std::nullopt;
    }
    // The header is read inside this block as well. A failure at any point of the walk discards
    // the partial report and leaves just the reason.
    try {
        return inspect_flic(bytes);
    } catch (const FileReadFailed& failed) {
        error = failed.reason;
        return std::nullopt;
    }
}

}  // namespace host
