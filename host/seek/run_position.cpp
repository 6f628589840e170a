/*
 * Records the frame end at which each pass starts and turns a seek control into a target, worked
 * out from those starts. Frame ends count from 1; 0 means none has come yet. The list of starts
 * must not be empty, since rewound() reads its last entry.
 */
#include "host/seek/run_position.h"

#include <algorithm>

namespace host {

void PassStarts::rewound(uint32_t frame_ends) {
    // A pass without a frame end starts where the last one did.
    const uint32_t start = frame_ends + 1;
    // Keeps the starts strictly ascending, which place_of() relies on, and adds nothing when a
    // replay passes a known rewind again.
    if (start > starts_.back()) starts_.push_back(start);
}

PassStarts::Place PassStarts::place_of(uint32_t frame_end) const {
    Place place;
    for (size_t i = 0; i < starts_.size() && starts_[i] <= std::max(frame_end, 1u); ++i) {
        place.pass = uint32_t(i + 1);
        place.start = starts_[i];
    }
    // With starts 1 and 41, frame end 45 is the 5th of pass 2.
    place.in_pass = frame_end == 0 ? 0 : frame_end - place.start + 1;
    return place;
}

std::optional<uint32_t> PassStarts::start_of(uint32_t pass) const {
    if (pass == 0 || pass > starts_.size()) return std::nullopt;
    return starts_[pass - 1];
}

std::optional<uint32_t> PassStarts::pass_length() const {
    if (starts_.size() < 2) return expected_length_;
    return starts_[1] - starts_[0];
}

SeekTarget seek_target(Control control, uint32_t now, const PassStarts& passes) {
    // Stops at frame end 1 instead of wrapping below zero.
    auto back = [now](uint32_t by) { return now > by ? now - by : 1u; };
    SeekTarget target;
    switch (control) {
    case Control::step_back:
        target.frame_end = back(1);
        target.hold = true;
        break;
    case Control::back_ten: target.frame_end = back(10); break;
    case Control::forward_ten: target.frame_end = now + 10; break;
    case Control::first: target.frame_end = 1; break;
    case Control::pass_back: {
        const PassStarts::Place place = passes.place_of(now);
        if (place.pass < 2) {
            target.frame_end = 1;
        } else {
            const uint32_t before = passes.place_of(place.start - 1).start;
            // Same offset one pass earlier: from 45 with starts 1 and 41 this gives 5. The cap
            // keeps a shorter earlier pass from landing back in the current one.
            target.frame_end = std::min(before + (now - place.start), place.start - 1);
        }
        break;
    }
    case Control::pass_forward: {
        const PassStarts::Place place = passes.place_of(now);
        const uint32_t offset = now >= place.start ? now - place.start : 0;
        // Without a known next start only the offset can be given, 4 in the case of 45.
        if (auto next = passes.start_of(place.pass + 1))  // seen before a replay went back
            target.frame_end = *next + offset;
        else
            target.into_next_pass = offset;
        break;
    }
    default: target.frame_end = now; break;
    }
    return target;
}

}  // namespace host
