/*
 * Turns a FlicReport into one JSON object by joining strings. info_json lays out the top level and
 * calls a helper for each nested object: frame_json pulls in chunk_json, and warnings and notes
 * share warning_json. Nothing is kept between calls. Text taken from the report goes through
 * json_string, while numbers and the names from pass_end_name are inserted as they are, so those
 * must not hold a character that needs escaping.
 */
#include "host/inspect/info_json.h"

#include <cstdio>

namespace host {

namespace {

std::string number(uint64_t v) { return std::to_string(v); }

const char* pass_end_name(PassEnd end) {
    switch (end) {
    case PassEnd::refused: return "refused";
    case PassEnd::frame_count: return "frame_count";
    case PassEnd::end_of_data: return "end_of_data";
    }
    // Reached only if end holds a value outside the enumerators above; with no default case, a
    // compiler can warn when a new enumerator has no name here.
    return "refused";
}

std::string header_json(const FlicReport& r) {
    const FlicHeaderFields& h = r.header;
    // The magic is decimal here, unlike the hex of the text report. frame_ms goes in unquoted, so
    // ticks_as_milliseconds has to return a plain JSON number.
    std::string out =
        "{\"magic\": " + number(h.magic) + ", \"kind\": " +
        json_string(h.is_fli()   ? "FLI"
                    : h.is_flc() ? "FLC"
                                 : "none") +
        ", \"frames\": " + number(h.frames) + ", \"width\": " + number(h.width) + ", \"height\": " + number(h.height) +
        ", \"depth\": " + number(h.depth) + ", \"flags\": " + number(h.flags) + ", \"speed\": " + number(h.speed) +
        ", \"ticks_per_frame\": " + number(r.ticks_per_frame) +
        ", \"frame_ms\": " + ticks_as_milliseconds(r.ticks_per_frame) + ", \"size_field\": " + number(h.size_field);
    if (h.is_flc()) out += ", \"oframe1\": " + number(h.oframe1) + ", \"oframe2\": " + number(h.oframe2);
    return out + "}";
}

std::string chunk_json(const SubChunkReport& c) {
    // An empty decoder name becomes null without quotes, which keeps it distinct from a name.
    return "{\"offset\": " + number(c.offset) + ", \"size\": " + number(c.size) + ", \"type\": " + number(c.type) +
           ", \"decoder\": " + (c.decoder.empty() ? std::string("null") : json_string(c.decoder)) + "}";
}

std::string frame_json(const FrameReport& f) {
    std::string out = "{\"number\": " + number(f.number) + ", \"offset\": " + number(f.offset) +
                      ", \"size\": " + number(f.size) + ", \"type\": " + number(f.type) +
                      ", \"prefix\": " + (f.prefix ? "true" : "false") + ", \"chunk_count\": " + number(f.chunk_count) +
                      ", \"read_to\": " + number(f.read_to) + ", \"chunks\": [";
    for (size_t i = 0; i < f.chunks.size(); ++i) out += (i ? ", " : "") + chunk_json(f.chunks[i]);
    return out + "]}";
}

std::string warning_json(const Finding& w) {
    return "{\"code\": " + json_string(w.code) + ", \"offset\": " + number(w.offset) +
           ", \"text\": " + json_string(w.text) + "}";
}

}  // namespace

std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass the c < 0x20 test and
        // be escaped. As unsigned it is 195 and is copied, which keeps UTF-8 sequences whole.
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
    std::string out = "{\n  \"file\": " + json_string(file_name) +
                      ",\n  \"file_bytes\": " + number(r.header.file_bytes) + ",\n  \"header\": " + header_json(r) +
                      ",\n  \"playable\": " + (r.end == PassEnd::refused ? "false" : "true") +
                      ",\n  \"pass\": {\"frames\": " + number(r.frames.size()) + ", \"end\": \"" +
                      pass_end_name(r.end) + "\", \"end_offset\": " + number(r.end_offset) + "},\n  \"frames\": [";
    // The separator goes before each element but the first, as JSON allows no trailing comma.
    // std::string is needed because two char pointers cannot be added.
    for (size_t i = 0; i < r.frames.size(); ++i) out += std::string(i ? "," : "") + "\n    " + frame_json(r.frames[i]);
    // An empty list closes at once as [], a filled one on a new line below its elements.
    out += r.frames.empty() ? "],\n  \"warnings\": [" : "\n  ],\n  \"warnings\": [";
    for (size_t i = 0; i < r.warnings.size(); ++i)
        out += std::string(i ? "," : "") + "\n    " + warning_json(r.warnings[i]);
    out += r.warnings.empty() ? "],\n  \"unlisted_warnings\": {" : "\n  ],\n  \"unlisted_warnings\": {";
    bool first = true;
    for (const auto& [code, count] : r.unlisted) {
        out += std::string(first ? "" : ", ") + json_string(code) + ": " + number(count);
        first = false;
    }
    out += "},\n  \"notes\": [";
    for (size_t i = 0; i < r.notes.size(); ++i) out += std::string(i ? "," : "") + "\n    " + warning_json(r.notes[i]);
    out += r.notes.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace host
