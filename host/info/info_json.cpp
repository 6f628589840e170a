/*
 * Turns an inspected FlicReport into one JSON object by plain string concatenation. info_json
 * first reduces the report to a PassSummary, then joins the fragments that the small helpers
 * return: numbers are written bare, text from the report goes through json_string, and missing
 * values become null. The frames list can be long, so it is appended entry by entry to a
 * PieceBuffer, and finished text leaves through the callback while later entries are still being
 * made. The overload that returns a string runs the same writer and gathers its pieces.
 */
#include "host/info/info_json.h"

#include <charconv>
#include <cstdio>

#include "host/info/decoder_reach.h"
#include "host/info/pass_summary.h"

namespace host {

namespace {

std::string number(uint64_t v) { return std::to_string(v); }

// These names hold no quotes, backslashes or control characters, so pass_json sets them between
// quotes itself instead of calling json_string. The switch has no default, which lets a compiler
// warn when an enumerator is added without a name; the last return covers a value outside the
// enumerators.
const char* pass_end_name(PassEnd end) {
    switch (end) {
    case PassEnd::refused: return "refused";
    case PassEnd::frame_count: return "frame_count";
    case PassEnd::end_of_data: return "end_of_data";
    }
    return "refused";
}

// The shortest text that reads back as the same double: scripts get the
// value exactly, a slow rate included.
std::string decimal(std::optional<double> v) {
    if (!v) return "null";
    // The fewest significant digits that read back as the same value (the
    // browser build's library has no floating-point to_chars).
    char text[32];
    // Seventeen significant digits are enough for a finite IEEE double, so the last try matches at
    // the latest. For 17.5 (an FLI speed of 4) the tries are "2e+01", "18" and "17.5", where the
    // loop stops.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, *v);
        if (std::strtod(text, nullptr) == *v) break;
    }
    return text;
}

// The raw fields stand beside the values derived from them. frame_ms goes in without quotes, so
// ticks_as_milliseconds has to return text that is a valid JSON number. stated_frames_per_second
// is null for speed 0 and also for a refused file, whose summary keeps its defaults.
std::string header_json(const FlicReport& r, const PassSummary& s) {
    const FlicHeaderFields& h = r.header;
    std::string out = "{\"magic\": " + number(h.magic) + ", \"kind\": " +
                      json_string(h.is_fli()   ? "FLI"
                                  : h.is_flc() ? "FLC"
                                               : "none") +
                      ", \"frames\": " + number(h.frames) + ", \"width\": " + number(h.width) +
                      ", \"height\": " + number(h.height) + ", \"depth\": " + number(h.depth) +
                      ", \"flags\": " + number(h.flags) + ", \"speed\": " + number(h.speed) +
                      ", \"ticks_per_frame\": " + number(r.ticks_per_frame) +
                      ", \"frame_ms\": " + ticks_as_milliseconds(r.ticks_per_frame) +
                      ", \"stated_frames_per_second\": " + decimal(s.stated_frames_per_second) +
                      ", \"size_field\": " + number(h.size_field);
    // Scripts must treat these two keys as optional: for other kinds they are left out, not set to
    // null.
    if (h.is_flc()) out += ", \"oframe1\": " + number(h.oframe1) + ", \"oframe2\": " + number(h.oframe2);
    return out + "}";
}

std::string chunk_json(const SubChunkReport& c) {
    return "{\"offset\": " + number(c.offset) + ", \"size\": " + number(c.size) + ", \"type\": " + number(c.type) +
           ", \"decoder\": " + (c.decoder.empty() ? std::string("null") : json_string(std::string(c.decoder))) + "}";
}

std::string frame_json(const FrameReport& f) {
    std::string out = "{\"number\": " + number(f.number) + ", \"offset\": " + number(f.offset) +
                      ", \"size\": " + number(f.size) + ", \"type\": " + number(f.type) +
                      ", \"prefix\": " + (f.prefix ? "true" : "false") + ", \"chunk_count\": " + number(f.chunk_count) +
                      ", \"read_to\": " + number(f.read_to) + ", \"chunks\": [";
    // chunk_json returns a std::string, so the separator can be added to it directly. The lists
    // further down add two literals first and must wrap the separator in std::string.
    for (size_t i = 0; i < f.chunks.size(); ++i) out += (i ? ", " : "") + chunk_json(f.chunks[i]);
    return out + "]}";
}

// For a refused file the summary is still in its default state, so ticks and seconds come out as 0
// and frames_per_second as null.
std::string pass_json(const FlicReport& r, const PassSummary& s) {
    return "{\"frames\": " + number(r.frames.size()) + ", \"end\": \"" + pass_end_name(r.end) +
           "\", \"end_offset\": " + number(r.end_offset) + ", \"ticks\": " + number(s.ticks) +
           ", \"seconds\": " + decimal(s.seconds) + ", \"frames_per_second\": " + decimal(s.frames_per_second) + "}";
}

std::string frame_types_json(const PassSummary& s) {
    std::string out = "[";
    for (size_t i = 0; i < s.frame_types.size(); ++i) {
        const TypeCount& t = s.frame_types[i];
        out += std::string(i ? ", " : "") + "{\"type\": " + number(t.type) +
               ", \"role\": " + json_string(frame_type_role(t.type)) + ", \"count\": " + number(t.count) + "}";
    }
    return out + "]";
}

std::string chunk_types_json(const PassSummary& s) {
    std::string out = "[";
    for (size_t i = 0; i < s.chunk_types.size(); ++i) {
        const TypeCount& t = s.chunk_types[i];
        // A TypeCount holds no decoder, so the name is looked up again from the type; a type
        // without one gives null.
        const auto decoder = decoder_name(t.type);
        out += std::string(i ? ", " : "") + "{\"type\": " + number(t.type) +
               ", \"decoder\": " + (decoder ? json_string(std::string(*decoder)) : std::string("null")) +
               ", \"count\": " + number(t.count) + "}";
    }
    return out + "]";
}

std::string finding_json(const Finding& w) {
    return "{\"code\": " + json_string(w.code) + ", \"offset\": " + number(w.offset) +
           ", \"text\": " + json_string(w.text) + "}";
}

std::string findings_json(const std::vector<Finding>& findings) {
    std::string out = "[";
    for (size_t i = 0; i < findings.size(); ++i)
        out += std::string(i ? "," : "") + "\n    " + finding_json(findings[i]);
    return out + (findings.empty() ? "]" : "\n  ]");
}

}  // namespace

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, a byte of 80h or above would be negative, pass the test for
        // control characters below and be escaped wrongly.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string info_json(const FlicReport& r, const std::string& file_name) {
    return whole([&](const ReportPieces& to) { info_json(r, file_name, to); });
}

void info_json(const FlicReport& r, const std::string& file_name, const ReportPieces& to) {
    const PassSummary s = summarize_pass(r);
    PieceBuffer pieces(to);
    // The reference stays good across hand-overs because PieceBuffer clears this same string and
    // does not replace it. After the frame loop the earlier text may be gone from it, so later
    // code may append but not assign or look back. The destructor of `pieces` hands on what is
    // left.
    std::string& out = pieces.text();
    out = "{\n  \"file\": " + json_string(file_name) + ",\n  \"file_bytes\": " + number(r.header.file_bytes) +
          ",\n  \"header\": " + header_json(r, s) +
          ",\n  \"playable\": " + (r.end == PassEnd::refused ? "false" : "true") + ",\n  \"pass\": " + pass_json(r, s) +
          ",\n  \"frame_types\": " + frame_types_json(s) + ",\n  \"chunk_types\": " + chunk_types_json(s) +
          ",\n  \"frames\": [";
    for (size_t i = 0; i < r.frames.size(); ++i) {
        // Checked before a frame is added, so a piece breaks between frames. The chunk list of one
        // frame is not split, and a piece can therefore grow well past piece_bytes.
        pieces.maybe_hand_on();
        out += std::string(i ? "," : "") + "\n    " + frame_json(r.frames[i]);
    }
    out += r.frames.empty() ? "]" : "\n  ]";
    out += ",\n  \"warnings\": " + findings_json(r.warnings) + ",\n  \"unlisted_warnings\": {";
    bool first = true;
    for (const auto& [code, count] : r.unlisted) {
        out += std::string(first ? "" : ", ") + json_string(code) + ": " + number(count);
        first = false;
    }
    out += "},\n  \"notes\": " + findings_json(r.notes) + "\n}";
}

std::string info_json_unreadable(const std::string& file_name, const std::string& error) {
    return "{\"file\": " + json_string(file_name) + ", \"error\": " + json_string(error) + "}";
}

}  // namespace host
