#include "host/info/flic_findings.h"

#include <string>

#include "flic/flic_format.h"
#include "host/info/counted_noun.h"
#include "host/info/file_cursor.h"

namespace host {

namespace {

// Mode 20's picture.
constexpr uint16_t screen_width = 320;
constexpr uint16_t screen_height = 200;

std::string num(uint64_t v) { return std::to_string(v); }

void warn(FlicReport& r, const char* code, uint64_t offset, std::string text) {
    r.add({code, offset, std::move(text)});
}

uint32_t frames_walked(const FlicReport& r) { return uint32_t(r.frames.size()); }

// A frame-level chunk of type F1FAh in the data no pass reaches, found by
// the sizes alone.
struct UnreadFrame {
    uint64_t offset = 0;
    uint32_t size = 0;
    // Its sub-chunks fit it and none of them draws a whole picture: it only
    // changes the picture before it.
    bool delta_only = false;
};

bool draws_whole_picture(uint16_t chunk_type) {
    return chunk_type == BYTE_RUN || chunk_type == FLI_COPY || chunk_type == BLACK;
}

bool holds_deltas_only(FileBytes& file, uint64_t frame_offset, uint32_t frame_size) {
    FileCursor in(file, frame_offset + chunk_header_size);  // past the size and type: the sub-chunk count
    uint16_t chunks = in.word();
    const uint64_t frame_end = frame_offset + frame_size;
    uint64_t at = frame_offset + frame_header_size;
    for (; chunks != 0; --chunks) {
        if (at + chunk_header_size > frame_end) return false;
        FileCursor chunk(file, at);
        const uint32_t size = chunk.dword();
        if (size < chunk_header_size || at + size > frame_end || draws_whole_picture(chunk.word())) return false;
        at += size;
    }
    return true;
}

// The F1FAh frames that follow one another from `from` by their sizes, each
// whole within the file; `stop` is where the first thing that is not one
// begins.
std::vector<UnreadFrame> frames_from(FileBytes& file, uint64_t from, uint64_t& stop) {
    std::vector<UnreadFrame> frames;
    stop = from;
    while (stop + frame_header_size <= file.size()) {
        FileCursor in(file, stop);
        const uint32_t size = in.dword();
        if (in.word() != frame_type || size < frame_header_size || stop + size > file.size()) break;
        frames.push_back({stop, size, holds_deltas_only(file, stop, size)});
        stop += size;
    }
    return frames;
}

uint32_t frames_of_type(const FlicReport& r, uint16_t type) {
    uint32_t n = 0;
    for (const FrameReport& f : r.frames) n += f.type == type;
    return n;
}

// What follows a pass that walked the header's frame count. Writers of
// looping animations end the file with a ring frame: one F1FAh frame more
// than the header counts, a delta from the last picture back to the first,
// so that a player that loops can go on without rereading the start. It is
// told here by what can be seen without decoding: it is the last thing in
// the file, the file holds exactly one F1FAh frame more than the header's
// count, and it draws no whole picture. This player rereads the start
// instead, so the ring frame changes nothing; other frames left unread are
// pictures the writer meant to be shown.
void add_unread_rest(FileBytes& file, FlicReport& r) {
    const uint64_t from = r.end_offset;
    if (from >= file.size()) return;
    uint64_t stop = from;
    const std::vector<UnreadFrame> unread = frames_from(file, from, stop);
    const uint32_t walked = frames_of_type(r, frame_type);
    const bool ring = stop == file.size() && !unread.empty() && unread.back().delta_only &&
                      walked + unread.size() == uint64_t(r.header.frames) + 1;
    const size_t pictures = unread.size() - (ring ? 1 : 0);
    if (pictures > 0) {
        const UnreadFrame& first = unread.front();
        const UnreadFrame& last = unread[pictures - 1];
        const std::string where = pictures == 1 ? "at " + num(first.offset) + " (size " + num(first.size) + ")"
                                                : "from " + num(first.offset) + " to " + num(last.offset + last.size);
        const std::string them = pictures == 1 ? "it" : "them";
        const uint32_t others = frames_walked(r) - walked, prefixes = frames_of_type(r, prefix_type);
        const std::string counted_too = others == prefixes
                                            ? counted(prefixes, "prefix chunk")
                                            : counted(others, "frame-level chunk") + " not of type F1FAh";
        warn(r, "frames_unread", first.offset,
             counted(pictures, "frame") + " " + where + (pictures == 1 ? " follows" : " follow") + " the pass and " +
                 (pictures == 1 ? "is" : "are") + " never shown: " +
                 (walked + pictures <= r.header.frames
                      ? "the header counts " + them + ", but the player also counts " + counted_too +
                            " among the header's " + num(r.header.frames) + " frames"
                      : "the header's frame count leaves " + them + " out"));
    }
    if (ring) {
        const UnreadFrame& frame = unread.back();
        r.note({"ring_frame", frame.offset,
                "the last frame, at " + num(frame.offset) + " (size " + num(frame.size) +
                    "), is the usual ring frame: one frame more than the header counts, a delta back to the first "
                    "picture for players that loop without rereading the start; this player never reads it, as "
                    "every pass starts again at offset 128"});
    }
    if (stop < file.size()) {
        warn(r, "data_past_end", stop,
             counted(file.size() - stop, "byte") + " from " + num(stop) + " to the end of the file " +
                 (file.size() - stop == 1 ? "is" : "are") + " never read");
    }
}

}  // namespace

void add_header_findings(FlicReport& r) {
    const FlicHeaderFields& h = r.header;
    if (h.file_bytes < flic_header_size) {
        warn(r, "short_header", 0,
             "the file holds only " + num(h.file_bytes) +
                 " bytes of the 128-byte header; the fields it lacks read as 0");
    }
    if (!h.is_flic()) {
        warn(r, "not_a_flic", 4,
             "magic " + hex16(h.magic) +
                 " is neither AF11h (FLI) nor AF12h (FLC): not a FLIC file, the player "
                 "refuses it and shows nothing");
        return;
    }
    if (h.size_field != h.file_bytes) {
        warn(r, "size_field", 0,
             "the header gives the file size as " + num(h.size_field) + " but the file has " + num(h.file_bytes) +
                 " bytes (the player does not read this field)");
    }
    if (h.frames == 0) {
        warn(r, "frame_count_zero", 6,
             "frame count 0: the player's counter wraps, so a pass walks up to 65536 frame-level chunks, until "
             "the data ends");
    }
    if (h.width > screen_width) {
        warn(r, "wide", 8,
             "width " + num(h.width) + " is more than 320: the pixels right of column 319 wrap into the rows below");
    }
    if (h.height > screen_height) {
        warn(r, "tall", 10,
             "height " + num(h.height) + " is more than 200: rows 200 and below are decoded but not drawn");
    }
    if (h.depth != 8) {
        warn(r, "depth", 12, "colour depth " + num(h.depth) + " is not 8; the player ignores it");
    }
}

void add_pass_end_findings(FileBytes& file, FlicReport& r) {
    const FlicHeaderFields& h = r.header;
    if (r.end == PassEnd::frame_count) {
        add_unread_rest(file, r);
    } else if (r.end == PassEnd::end_of_data) {
        if (h.frames != 0) {
            warn(r, "frames_missing", r.end_offset,
                 "the header counts " + counted(h.frames, "frame") + " but the data ends after " +
                     num(frames_walked(r)) + "; every pass ends there");
        }
        if (r.end_offset < file.size()) {
            warn(r, "data_past_end", r.end_offset,
                 "1 byte at " + num(r.end_offset) + " is too short for a frame header; the pass ends there");
        }
    }
    if (h.is_flc() && h.oframe1 != 0) {
        for (const FrameReport& f : r.frames) {
            if (f.prefix) continue;
            if (f.offset != h.oframe1) {
                warn(r, "oframe1", 80,
                     "the FLC header puts the first frame at " + num(h.oframe1) +
                         " but the player, which "
                         "ignores that field, reads it at " +
                         num(f.offset));
            }
            break;
        }
    }
}

}  // namespace host
