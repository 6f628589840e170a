/*
 * Writes the report as lines of text under a fixed label column. info_text appends the header
 * fields, then the line on the pass, and for a file that is not refused the timing and type counts
 * taken from a PassSummary. After that the listing mode decides between all frames with all listed
 * warnings and one warning of each kind; the notes come last in both modes. All helpers append to
 * the same PieceBuffer string, and the frame listing is the place where that string may be handed
 * on midway.
 */
#include "host/info/info_text.h"

#include <cstdio>

#include "host/info/counted_noun.h"
#include "host/info/pass_summary.h"

namespace host {

namespace {

// snprintf cuts the result at 255 characters, so this is for short lines of numbers and fixed
// words. File names and the texts of findings have no such bound and are joined with + instead. A
// std::string has to be passed as c_str(), since the values go through C varargs.
std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

std::string kind_name(const FlicHeaderFields& h) { return h.is_fli() ? "FLI" : h.is_flc() ? "FLC" : "not a FLIC file"; }

// Called for FLI and FLC files alone, which is why "not FLI" can stand for milliseconds here.
std::string speed_line(const FlicReport& r) {
    const std::string unit = r.header.is_fli() ? " x 1/70 s" : " ms";
    return std::to_string(r.header.speed) + unit + ": " + counted(r.ticks_per_frame, "tick") + " per frame (" +
           ticks_as_milliseconds(r.ticks_per_frame) + " ms)";
}

// A refused file is dealt with first, so the choice at the end is between the two remaining ways a
// pass can end.
std::string pass_line(const FlicReport& r) {
    if (r.end == PassEnd::refused) return "none: the player refuses the file";
    std::string line = counted(r.frames.size(), "frame-level chunk") + " (frame ends), ending at offset " +
                       std::to_string(r.end_offset);
    return line + (r.end == PassEnd::frame_count ? " after the header's frame count" : " at the end of the data");
}

void add_frames(PieceBuffer& pieces, const FlicReport& r) {
    std::string& out = pieces.text();
    for (const FrameReport& f : r.frames) {
        // `out` is still valid after this call, but it may be empty. The check runs once per
        // frame, so the lines of a frame's sub-chunks stay in one piece with it.
        pieces.maybe_hand_on();
        // The casts make the arguments match %llu on platforms where uint64_t is unsigned long;
        // varargs do not convert them.
        out += format("frame %-6u offset %-10llu size %-10u type %s", f.number, (unsigned long long)f.offset, f.size,
                      hex16(f.type).c_str());
        if (f.prefix) {
            out += "  prefix, skipped\n";
            continue;
        }
        out += format("  %u sub-chunk%s\n", f.chunk_count, f.chunk_count == 1 ? "" : "s");
        for (const SubChunkReport& c : f.chunks) {
            out += format("  chunk      offset %-10llu size %-10u type %-5u %s\n", (unsigned long long)c.offset, c.size,
                          c.type, chunk_type_role(c.type).c_str());
        }
    }
}

// "21.09 s", and for a minute or more also "(1 h 02 min 03 s)".
std::string duration(double seconds) {
    std::string text = format("%.2f s", seconds);
    if (seconds < 60) return text;
    // Rounded to whole seconds before it is split, so that the parts carry over correctly: 3723.4
    // gives 3723, hence 1 h, 3723 / 60 % 60 = 2 min and 3 s. Rounding the seconds after the split
    // could show 60 s.
    const uint64_t whole = uint64_t(seconds + 0.5);
    const uint64_t hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    return text + (hours ? format(" (%llu h %02llu min %02llu s)", (unsigned long long)hours,
                                  (unsigned long long)minutes, (unsigned long long)rest)
                         : format(" (%llu min %02llu s)", (unsigned long long)minutes, (unsigned long long)rest));
}

// Two decimals, and below one frame per second three significant digits,
// so that a slow rate does not read as 0.
std::string rate(double frames_per_second) {
    return format(frames_per_second >= 1 ? "%.2f" : "%.3g", frames_per_second);
}

void add_timing(std::string& out, const FlicReport& r, const PassSummary& s) {
    out += "length      ";
    // Tested before the ticks, because a pass without frame ends has 0 ticks too and would
    // otherwise be described as one without waits. The rate below tells the same two cases apart.
    if (r.frames.empty()) {
        out += "0 s: the pass has no frame ends\n";
    } else if (s.ticks == 0) {
        out += "no waits: the frame time is 0 ticks, so a pass lasts as long as its decoding\n";
    } else {
        out += duration(s.seconds) + " per pass: " + counted(r.frames.size(), "frame end") + " x " +
               counted(r.ticks_per_frame, "tick") + "\n";
    }
    out += "rate        ";
    out += s.frames_per_second ? rate(*s.frames_per_second) + " frames per second"
           : r.frames.empty()  ? std::string("none")
                               : std::string("as fast as the PC decodes");
    out += s.stated_frames_per_second ? " (the header's speed asks for " + rate(*s.stated_frames_per_second) + ")\n"
                                      : std::string(" (the header's speed is 0)\n");
}

void add_type_counts(std::string& out, const PassSummary& s) {
    // The heading is printed on the first row; later rows get blanks of the same width, 12
    // characters, so that the columns line up. The 15 characters kept for the role just fit
    // "PSTAMP, skipped".
    const char* label = "frame types ";
    for (const TypeCount& t : s.frame_types) {
        out += format("%s%-5s %-15s %8llu\n", label, hex16(t.type).c_str(), frame_type_role(t.type).c_str(),
                      (unsigned long long)t.count);
        label = "            ";
    }
    if (s.frame_types.empty()) out += "frame types none\n";
    label = "chunk types ";
    for (const TypeCount& t : s.chunk_types) {
        out +=
            format("%s%-5u %-15s %8llu\n", label, t.type, chunk_type_role(t.type).c_str(), (unsigned long long)t.count);
        label = "            ";
    }
    if (s.chunk_types.empty()) out += "chunk types none\n";
}

void add_every_warning(std::string& out, const FlicReport& r) {
    for (const Finding& w : r.warnings) out += "warning: " + w.text + "\n";
    for (const auto& [code, count] : r.unlisted)
        out += "warning: ... and " + std::to_string(count) + " more of the kind " + code + "\n";
}

// A file with the same fault in every frame would fill the summary: each
// kind shows once, with how many more there are.
void add_first_warning_of_each_kind(std::string& out, const FlicReport& r) {
    for (size_t i = 0; i < r.warnings.size(); ++i) {
        const Finding& w = r.warnings[i];
        bool seen = false;
        // A kind is reported at its first place in the list, so an entry is passed over as soon as
        // an earlier one has the same code.
        for (size_t j = 0; j < i && !seen; ++j) seen = r.warnings[j].code == w.code;
        if (seen) continue;
        out += "warning: " + w.text + "\n";
        // Takes this warning off the total for its kind. The total has to be at least 1, as the
        // subtraction is unsigned.
        const uint64_t more = r.count(w.code) - 1;
        if (more == 0) continue;
        uint64_t listed = 0;
        for (const Finding& other : r.warnings) listed += other.code == w.code;
        // With a total of 8 and 3 of them in the list, `more` is 7 and `listed` is 3, so the line
        // says that --chunks lists the first 3. With a total of 3, all in the list, `more` is 2,
        // `listed` equals 2 + 1 and the line says "them".
        out += "warning: ... and " + std::to_string(more) + " more of the kind " + w.code + " (--chunks lists " +
               (listed == more + 1 ? std::string("them") : "the first " + std::to_string(listed)) + ")\n";
    }
}

}  // namespace

std::string info_text(const FlicReport& r, const std::string& file_name, InfoListing listing) {
    return whole([&](const ReportPieces& to) { info_text(r, file_name, listing, to); });
}

void info_text(const FlicReport& r, const std::string& file_name, InfoListing listing, const ReportPieces& to) {
    const FlicHeaderFields& h = r.header;
    PieceBuffer pieces(to);
    std::string& out = pieces.text();
    out = file_name + ": " + std::to_string(h.file_bytes) + " bytes\n";
    out += "magic       " + hex16(h.magic) + " (" + kind_name(h) + ")\n";
    // Without a FLIC magic the other fields have no agreed meaning, so they are left out and the
    // report goes straight on to the pass.
    if (h.is_flic()) {
        out += "frames      " + std::to_string(h.frames) +
               (h.frames == 0 ? " (wraps: up to 65536 per pass)\n" : " per pass\n");
        out += "size        " + std::to_string(h.width) + " x " + std::to_string(h.height) + "\n";
        out += "depth       " + std::to_string(h.depth) + "\n";
        out += "flags       " + std::to_string(h.flags) + "\n";
        out += "speed       " + speed_line(r) + "\n";
        out += "file size   " + std::to_string(h.size_field) + " (header field)\n";
        if (h.is_flc()) {
            out += "oframe1     " + std::to_string(h.oframe1) + "\n";
            out += "oframe2     " + std::to_string(h.oframe2) + "\n";
        }
    }
    out += "pass        " + pass_line(r) + "\n";
    if (r.end != PassEnd::refused) {
        const PassSummary summary = summarize_pass(r);
        add_timing(out, r, summary);
        add_type_counts(out, summary);
    }
    if (listing == InfoListing::every_chunk) {
        // This may hand on and clear the text written so far; what follows must only append to
        // `out`.
        add_frames(pieces, r);
        add_every_warning(out, r);
    } else {
        add_first_warning_of_each_kind(out, r);
    }
    for (const Finding& n : r.notes) out += "note: " + n.text + "\n";
}

}  // namespace host
