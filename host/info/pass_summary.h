// What one pass of the player amounts to, from the inspector's report: how
// long it lasts, how fast it goes, and the frame-level chunks and sub-chunks
// it walks by type. After every frame end, prefix chunks included, the
// player waits until the BIOS tick count has moved on by the frame time;
// each wait ends on a tick boundary, so a pass lasts its frame ends times the
// frame time, give or take part of the first tick and the decoding.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "host/info/flic_report.h"

namespace host {

struct TypeCount {
    uint16_t type = 0;
    uint64_t count = 0;
};

struct PassSummary {
    uint64_t ticks = 0;  // the waits of one pass, in timer ticks
    double seconds = 0;
    // Frame ends per second of the pass; none when it takes no ticks: the
    // frame time is 0 and the pass goes as fast as the PC decodes, or the
    // pass has no frame ends.
    std::optional<double> frames_per_second;
    // The rate the header's speed asks for (FLI: 70 / speed, FLC: 1000 /
    // speed); none for speed 0.
    std::optional<double> stated_frames_per_second;
    std::vector<TypeCount> frame_types;  // by type, ascending
    std::vector<TypeCount> chunk_types;  // by type, ascending
};

PassSummary summarize_pass(const FlicReport& report);

// A sub-chunk type as the player treats it: its decoder's name,
// "PSTAMP, skipped" or "skipped".
std::string chunk_type_role(uint16_t chunk_type);
// A frame-level chunk type: "frame" (F1FAh), "prefix" (F100h) or "other"
// (walked as a frame).
std::string frame_type_role(uint16_t frame_type);

}  // namespace host
