/*
 * Reads decimal text into a signed 16-bit number that wraps rather than saturates: "40000" gives
 * -25536, and text with no digits gives 0.
 */
#include "app/entry_steps.h"

int16_t parse_repeat_count(const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p == 0x20 || (*p >= 0x09 && *p <= 0x0D)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    uint16_t value = 0;  // 16 bits, no overflow test: wraps mod 65536
    for (; *p >= '0' && *p <= '9'; ++p) value = uint16_t(value * 10u + uint16_t(*p - '0'));
    if (negative) value = uint16_t(0u - value);
    return int16_t(value);
}
