/*
 * Reduces a walked pass to its length, rates and type counts, which both the text and the JSON
 * report print. summarize_pass leaves the defaults in place for a refused file, so callers get
 * zeros, absent rates and empty lists.
 */
#include "host/info/pass_summary.h"

#include <map>

#include "flic/flic_format.h"
#include "host/info/decoder_reach.h"
#include "pc/clock/tick_clock.h"

namespace host {

namespace {

std::vector<TypeCount> in_order(const std::map<uint16_t, uint64_t>& counts) {
    std::vector<TypeCount> out;
    // std::map iterates by ascending key, which gives the order promised for the lists.
    for (const auto& [type, count] : counts) out.push_back({type, count});
    return out;
}

std::optional<double> stated_rate(const FlicHeaderFields& h) {
    // Speed 0 has no rate and would divide by zero. FLI speed 5 gives 70 / 5 = 14, FLC speed 40
    // gives 1000 / 40 = 25.
    if (h.speed == 0) return std::nullopt;
    // FLI speeds are in 1/70 s, the VGA's refresh; FLC speeds in ms.
    return (h.is_fli() ? 70.0 : 1000.0) / h.speed;
}

}  // namespace

PassSummary summarize_pass(const FlicReport& r) {
    PassSummary s;
    if (r.end == PassEnd::refused) return s;
    const uint64_t frame_ends = r.frames.size();
    s.ticks = frame_ends * r.ticks_per_frame;
    s.seconds = double(s.ticks) * pc::pit_per_tick / pc::pit_hz;
    // With 0 ticks the seconds are 0 as well, so the rate stays absent.
    if (s.ticks != 0) s.frames_per_second = double(frame_ends) / s.seconds;
    s.stated_frames_per_second = stated_rate(r.header);
    std::map<uint16_t, uint64_t> frames, chunks;
    for (const FrameReport& f : r.frames) {
        ++frames[f.type];
        for (const SubChunkReport& c : f.chunks) ++chunks[c.type];
    }
    s.frame_types = in_order(frames);
    s.chunk_types = in_order(chunks);
    return s;
}

std::string chunk_type_role(uint16_t chunk_type) {
    if (auto decoder = decoder_name(chunk_type)) return std::string(*decoder);
    return chunk_type == PSTAMP ? "PSTAMP, skipped" : "skipped";
}

std::string frame_type_role(uint16_t type) {
    return type == frame_type ? "frame" : type == prefix_type ? "prefix" : "other";
}

}  // namespace host
