/*
 * Collects pictures with their start and end in PIT clocks and writes them as an ffconcat script.
 * picture() closes the entry before it through end(), and text() converts each entry's times
 * relative to the first start.
 */
#include "host/formats/concat_timeline.h"

#include <cstdio>

#include "pc/clock/tick_clock.h"

namespace host {

uint64_t pit_to_microseconds(uint64_t pit) {
    // The product is taken in 128 bits, since pit * 1000000 would overflow 64 bits from about
    // 1.8e13 clocks.
    return uint64_t(((unsigned __int128)pit * 1000000 + pc::pit_hz / 2) / pc::pit_hz);
}

std::string concat_quoted(const std::string& name) {
    std::string out = "'";
    for (char c : name) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void ConcatTimeline::picture(std::string file, uint64_t pit) {
    end(pit);
    entries_.push_back({std::move(file), pit, pit, false});
}

void ConcatTimeline::end(uint64_t pit) {
    // An end already set is kept: after end(100), picture(f, 150) leaves the earlier entry at 100,
    // and the 50 clocks between appear in no duration.
    if (entries_.empty() || entries_.back().ended) return;
    entries_.back().end = pit;
    entries_.back().ended = true;
}

std::string ConcatTimeline::text(const std::string& folder) const {
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::string out = "ffconcat version 1.0\n";
    if (entries_.empty()) return out;
    const uint64_t origin = entries_.front().start;
    for (const Entry& e : entries_) {
        const uint64_t from = pit_to_microseconds(e.start - origin);
        const uint64_t to = pit_to_microseconds(e.end - origin);
        const uint64_t us = to > from ? to - from : 0;
        char duration[48];
        std::snprintf(duration, sizeof duration, "duration %llu.%06llu\n", (unsigned long long)(us / 1000000),
                      (unsigned long long)(us % 1000000));
        out += "file " + concat_quoted(prefix + e.file) + "\n" + duration;
    }
    return out + "file " + concat_quoted(prefix + entries_.back().file) + "\n";
}

}  // namespace host
