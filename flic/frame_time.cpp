#include "flic/frame_time.h"

#include "flic/flic_format.h"

uint16_t ticks_for_speed(uint16_t magic, uint32_t speed) {
    if (magic == fli_magic) {
        // The product of a 16-bit speed and 1429 needs 32 bits.
        return uint16_t((uint32_t(uint16_t(speed)) * fli_speed_ticks_numerator) / fli_speed_ticks_denominator);
    }
    // Beyond 65535 ticks the wait could not count, so the longest wait it
    // can stands in.
    const uint32_t ticks = speed / flc_speed_ms_per_tick;
    return ticks > 0xFFFF ? uint16_t(0xFFFF) : uint16_t(ticks);
}
