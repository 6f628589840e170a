// What follows every frame: one look at the keyboard and the frame wait.
#include "flic/frame_walk.h"

#include "flic/flic_format.h"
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

uint16_t ticks_for_speed(uint16_t magic, uint32_t speed) {
    if (magic == FLI_MAGIC) {
        // FLI: 1/70 s units; 1429/5500 ticks each, on a 32-bit product.
        return uint16_t((uint32_t(uint16_t(speed)) * 1429u) / 5500u);
    }
    // FLC: milliseconds; 55 ms a tick. Beyond 65535 ticks the wait could
    // not count, so the longest wait it can stands in.
    const uint32_t ticks = speed / 55u;
    return ticks > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(ticks);
}
