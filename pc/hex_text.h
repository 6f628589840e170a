// Numbers as the trace writes them: upper-case hexadecimal, zero-padded
// to at least `digits` digits (more when the value needs them).
#pragma once
#include <string>

namespace pc {

inline std::string hex_text(unsigned value, int digits) {
    char reversed[sizeof(unsigned) * 2];
    int n = 0;
    do {
        reversed[n++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::string text(digits > n ? size_t(digits - n) : 0, '0');
    while (n > 0) text += reversed[--n];
    return text;
}

}  // namespace pc
