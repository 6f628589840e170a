/*
 * Turns digests into text, hashing the data first where raw bytes are given.
 */
#include "host/formats/md5.h"

namespace host {

std::string md5_hex(const std::array<uint8_t, 16>& digest) {
    static const char digits[] = "0123456789abcdef";
    std::string hex(32, '0');
    for (size_t i = 0; i < digest.size(); ++i) {
        // High nibble first: byte 0x4F fills two places as "4f".
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 15];
    }
    return hex;
}

std::string md5_hex(const void* data, size_t size) {
    Md5 md5;
    md5.update(data, size);
    return md5_hex(md5.finish());
}

}  // namespace host
