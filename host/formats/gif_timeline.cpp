/*
 * Turns PIT clock times into whole-centisecond GIF delays, carrying the rounded total from picture
 * to picture.
 */
#include "host/formats/gif_timeline.h"

#include "pc/clock/tick_clock.h"

namespace host {

uint64_t pit_to_centiseconds(uint64_t pit) {
    return uint64_t(((unsigned __int128)pit * 100 + pc::pit_hz / 2) / pc::pit_hz);
}

uint64_t GifTimeline::delay_until(uint64_t end_pit) {
    last_end_ = end_pit;
    uint64_t end_cs = pit_to_centiseconds(end_pit > start_ ? end_pit - start_ : 0);
    uint64_t delay = end_cs > elapsed_cs_ ? end_cs - elapsed_cs_ : 0;
    elapsed_cs_ += delay;
    return delay;
}

void GifTimeline::skip_to(uint64_t pit) {
    // Moving the start by the gap leaves elapsed_cs_ valid, so the next delay excludes it.
    if (pit > last_end_) start_ += pit - last_end_;
    last_end_ = pit;
}

}  // namespace host
