/*
 * Builds the plain text report from a FlicReport, line by line, in a single string. info_text
 * writes the header lines itself, then pass_line, add_frames and add_warnings supply their parts,
 * and the notes come last. The helpers keep no state, so the order of the calls is the order of
 * the output.
 */
#include "host/inspect/info_text.h"

#include <cstdio>

#include "flic/flic_format.h"
#include "host/inspect/counted_noun.h"

namespace host {

namespace {

// The arguments must fit the pattern exactly: pass c_str() rather than a std::string, and cast an
// integer to the type the pattern names. snprintf cuts the result at 255 characters, so text of
// open length, such as a warning, is joined with + instead.
std::string format(const char* pattern, auto... values) {
    char line[256];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

std::string kind_name(const FlicHeaderFields& h) { return h.is_fli() ? "FLI" : h.is_flc() ? "FLC" : "not a FLIC file"; }

// The unit depends on the kind: a speed of 5 reads "5 x 1/70 s" for an FLI and "5 ms" otherwise.
std::string speed_line(const FlicReport& r) {
    const std::string unit = r.header.is_fli() ? " x 1/70 s" : " ms";
    return std::to_string(r.header.speed) + unit + ": " + std::to_string(r.ticks_per_frame) + " ticks per frame (" +
           ticks_as_milliseconds(r.ticks_per_frame) + " ms)";
}

std::string pass_line(const FlicReport& r) {
    if (r.end == PassEnd::refused) return "none: the player refuses the file";
    std::string line = counted(r.frames.size(), "frame-level chunk") + " (frame ends), ending at offset " +
                       std::to_string(r.end_offset);
    // A refused pass has returned above, so whatever is not frame_count is reported as the end of
    // the data; a further PassEnd value would need its own text here.
    return line + (r.end == PassEnd::frame_count ? " after the header's frame count" : " at the end of the data");
}

void add_frames(std::string& out, const FlicReport& r) {
    for (const FrameReport& f : r.frames) {
        out += format("frame %-6u offset %-10llu size %-10u type %s", f.number, (unsigned long long)f.offset, f.size,
                      hex16(f.type).c_str());
        if (f.prefix) {
            out += "  prefix, skipped\n";
            continue;
        }
        // The number printed is the chunk_count field, while the lines below come from the chunks
        // list.
        out += format("  %u sub-chunk%s\n", f.chunk_count, f.chunk_count == 1 ? "" : "s");
        for (const SubChunkReport& c : f.chunks) {
            // A decoder name wins over the type, so PSTAMP is spelled out only for a chunk without
            // a decoder.
            out += format("  chunk      offset %-10llu size %-10u type %-5u %s\n", (unsigned long long)c.offset, c.size,
                          c.type,
                          !c.decoder.empty() ? c.decoder.c_str()
                          : c.type == PSTAMP ? "skipped (PSTAMP)"
                                             : "skipped");
        }
    }
}

void add_warnings(std::string& out, const FlicReport& r) {
    for (const Finding& w : r.warnings) out += "warning: " + w.text + "\n";
    for (const auto& [code, count] : r.unlisted)
        out += "warning: ... and " + std::to_string(count) + " more of the kind " + code + "\n";
}

}  // namespace

std::string info_text(const FlicReport& r, const std::string& file_name) {
    const FlicHeaderFields& h = r.header;
    std::string out = file_name + ": " + std::to_string(h.file_bytes) + " bytes\n";
    out += "magic       " + hex16(h.magic) + " (" + kind_name(h) + ")\n";
    // For a file with another magic the header fields are left out, but the pass, warnings and
    // notes are still printed.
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
    add_frames(out, r);
    add_warnings(out, r);
    for (const Finding& n : r.notes) out += "note: " + n.text + "\n";
    return out;
}

}  // namespace host
