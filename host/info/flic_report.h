// What the inspector (--info) finds in an animation file: its header, the
// frame-level chunks and sub-chunks one pass of the player walks, where the
// pass ends, and what a user should know about the file: warnings for what
// plays otherwise than its writer meant, notes for what is usual and harmless.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#include "host/info/flic_header_fields.h"

namespace host {

struct SubChunkReport {
    uint64_t offset = 0;
    uint32_t size = 0;
    uint16_t type = 0;
    // "COLOR_256", ...; empty: skipped. A name of decoder_reach.h's, which
    // lives as long as the program: a file of a million sub-chunks holds
    // no million copies of it.
    std::string_view decoder;
};

struct FrameReport {
    uint32_t number = 0;  // 1-based: the frame end it leads to
    uint64_t offset = 0;
    uint32_t size = 0;
    uint16_t type = 0;
    bool prefix = false;
    uint16_t chunk_count = 0;            // the header's sub-chunk count
    std::vector<SubChunkReport> chunks;  // those read while data was left
    // Where the stream stands when the player looks at the keyboard, after
    // the sub-chunks and before it skips the rest of the frame.
    uint64_t read_to = 0;
};

// Why the pass ended.
enum class PassEnd {
    refused,      // no FLIC magic: the player plays nothing
    frame_count,  // the header's frame count was walked
    end_of_data,  // no byte left where a frame header should begin
};

struct Finding {
    std::string code;  // stable name, e.g. "prefix", "ring_frame"
    uint64_t offset = 0;
    std::string text;  // one line for a user
};

struct FlicReport {
    FlicHeaderFields header;
    uint16_t ticks_per_frame = 0;
    std::vector<FrameReport> frames;
    PassEnd end = PassEnd::refused;
    uint64_t end_offset = 0;  // where the stream stands when the pass ends
    // The first findings of each kind; a file with the same fault in every
    // frame would drown the rest, so beyond that they are only counted.
    static constexpr size_t listed_per_kind = 10;
    std::vector<Finding> warnings;
    std::map<std::string, uint64_t> unlisted;  // by code
    // Facts a user may wonder about that change nothing: a file has a few
    // at most, so all are listed.
    std::vector<Finding> notes;

    void add(Finding finding);
    void note(Finding finding) { notes.push_back(std::move(finding)); }
    // How many times a finding with `code` was made, listed or not.
    uint64_t count(const std::string& code) const;
};

}  // namespace host
