/*
 * Adds the findings that need the header or the whole pass, as opposed to a single chunk.
 * add_header_findings compares header fields with what the player can show; add_pass_end_findings
 * looks at where the walk stopped and what lies behind it. Both append to the report's own
 * findings, so the header must be filled in before the first and the frames, end and end offset
 * before the second.
 */
#include "host/inspect/flic_findings.h"

#include <string>

#include "flic/flic_format.h"
#include "host/inspect/counted_noun.h"
#include "host/inspect/file_cursor.h"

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

// Describes what follows a pass that ended by frame count: first a possible ring frame, then
// whatever is left. In a file of 1000 bytes with the pass ending at 900, a ring frame of size 60
// moves `rest` to 960 and the last 40 bytes are reported too. A size of 100 or more reaches the
// end, and the ring frame stands alone.
void add_ring_or_rest(FileBytes& file, FlicReport& r) {
    uint64_t rest = r.end_offset;
    if (rest >= file.size()) return;
    FileCursor in(file, rest);
    // Keeps the two reads below inside the file; a shorter rest is reported as plain data.
    if (in.bytes_left() >= frame_header_size) {
        const uint32_t size = in.dword();
        const uint16_t type = in.word();
        if (type == frame_type && size >= frame_header_size) {
            warn(r, "ring_frame", rest,
                 "a frame at " + num(rest) + " (size " + num(size) + ") follows the " + num(frames_walked(r)) +
                     " frames the header counts: the player never reads it (a ring frame for looping "
                     "players); every pass starts again at offset 128");
            rest += size;
            if (rest >= file.size()) return;
        }
    }
    warn(r, "data_past_end", rest,
         counted(file.size() - rest, "byte") + " from " + num(rest) + " to the end of the file " +
             (file.size() - rest == 1 ? "is" : "are") + " never read");
}

}  // namespace

void add_header_findings(FlicReport& r) {
    const FlicHeaderFields& h = r.header;
    // The number passed with a header finding is the field's offset in the file. This check comes
    // before the magic test, so a very short file can get both warnings.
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
        // The checks below compare FLIC fields, which would mean nothing under another magic.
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
        add_ring_or_rest(file, r);
    } else if (r.end == PassEnd::end_of_data) {
        // A count of 0 asks for up to 65536 frames, so running out of data first is no shortage
        // there.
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
    // An oframe1 of 0 is taken as not filled in. Prefix chunks are passed over, and the break ends
    // the search at the first real frame, so this gives at most one warning.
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
