// The stretch of a run that --from and --to give the outputs: frame ends
// by number (1-based, across passes, as --frames numbers its files) or by
// a moment of PC time. The run itself is the whole run; the outputs skip
// what lies outside, so that each writes the slice of what it would have
// written for the whole run.
#pragma once
#include <cstdint>
#include <optional>
#include "host/cli/options.h"

namespace host {

struct FrameRange {
    std::optional<FramePoint> from, to;

    bool limited() const { return from || to; }
    // Whether frame end `number`, at PC time `pit`, lies in the range.
    bool covers(uint32_t number, uint64_t pit) const { return !before(number, pit) && !after(number, pit); }
    bool before(uint32_t number, uint64_t pit) const {
        if (!from) return false;
        return from->pit ? pit < *from->pit : number < from->frame_end;
    }
    bool after(uint32_t number, uint64_t pit) const {
        if (!to) return false;
        return to->pit ? pit > *to->pit : number > to->frame_end;
    }
};

}  // namespace host
