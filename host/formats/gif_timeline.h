// GIF frame delays are whole centiseconds. Rounding each picture's own
// length would let the errors add up over a long run; instead every delay
// is the difference of the rounded ends of consecutive pictures, measured
// in exact PIT clocks from the start, so the delays always add up to the
// whole length rounded once.
#pragma once
#include <cstdint>

namespace host {

// PIT clocks as centiseconds, rounded to nearest (halves up).
uint64_t pit_to_centiseconds(uint64_t pit);

class GifTimeline {
public:
    explicit GifTimeline(uint64_t start_pit) : start_(start_pit), last_end_(start_pit) {}

    // The delay of the picture shown from the end of the last one until
    // `end_pit`. 0 when it was shown too briefly to count.
    uint64_t delay_until(uint64_t end_pit);
    // The time from the end of the last picture to `pit` is left out, as
    // if the next picture followed at once: the gap between the files of
    // a batch, where no animation plays.
    void skip_to(uint64_t pit);

private:
    uint64_t start_;
    uint64_t last_end_ = 0;    // PIT clocks, as delay_until was last given
    uint64_t elapsed_cs_ = 0;  // rounded end of the last picture
};

}  // namespace host
