// What follows every frame: one look at the keyboard and the frame wait.
#include "flic/frame_walk.h"

#include "pc/services.h"

namespace {
constexpr uint8_t ascii_escape = 0x1B;
}

bool escape_taken() {
    if (!pc::keyboard_check().available) return false;
    // Any key but Esc is taken and discarded, so keys typed ahead cannot
    // pile up in the 15-key BIOS buffer.
    return (pc::keyboard_read() & 0xFF) == ascii_escape;
}

void wait_ticks(uint16_t ticks) {
    if (ticks == 0) return;
    // The low 16 bits suffice: the unsigned difference stays right across
    // one wrap of the low word, and at midnight, when the count returns to
    // 0, it jumps high and ends the wait at that tick.
    const uint16_t start = uint16_t(pc::timer_get_ticks().ticks);
    while (uint16_t(uint16_t(pc::timer_get_ticks().ticks) - start) < ticks) {}
}
