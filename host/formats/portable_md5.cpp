/*
 * Computes MD5 over data that arrives in pieces of any length. update() hands each full 64 bytes
 * to block(), which folds them into the four state words, and holds the remainder in pending_ for
 * the next call. finish() sends its padding and length through update() too, so the total must be
 * read before that.
 */
#include "host/formats/portable_md5.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

namespace {

// Left rotation of each of the 64 steps. All lie between 4 and 23, so rotate_left() never shifts
// by 32, which would be undefined.
constexpr uint8_t shifts[64] = {
    7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
    14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
    4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21,
};

// The RFC's table: the integer part of 2^32 × |sin(i + 1)|, i in radians.
const std::array<uint32_t, 64>& sine_table() {
    static const std::array<uint32_t, 64> table = [] {
        std::array<uint32_t, 64> t{};
        for (int i = 0; i < 64; ++i) t[i] = uint32_t(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
        return t;
    }();
    return table;
}

uint32_t rotate_left(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

uint32_t load_le32(const uint8_t* p) { return uint32_t(p[0]) | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

}  // namespace

PortableMd5::PortableMd5() : state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476} {}

void PortableMd5::block(const uint8_t* data) {
    const std::array<uint32_t, 64>& k = sine_table();
    uint32_t m[16];
    for (int i = 0; i < 16; ++i) m[i] = load_le32(data + 4 * i);
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    // Four rounds of 16 steps. Each round has its own mixing function and its own order g through
    // the message, using every word once: round two starts with words 1, 6, 11.
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        const uint32_t rotated = rotate_left(a + f + k[i] + m[g], shifts[i]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // The block's result is added to the state it started from, not stored over it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void PortableMd5::update(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    total_size_ += size;
    if (pending_size_ > 0) {
        const size_t take = std::min(size, pending_.size() - pending_size_);
        std::memcpy(pending_.data() + pending_size_, p, take);
        pending_size_ += take;
        p += take;
        size -= take;
        // Still short of a block: the bytes wait, and nothing is left to read.
        if (pending_size_ < pending_.size()) return;
        block(pending_.data());
        pending_size_ = 0;
    }
    for (; size >= 64; p += 64, size -= 64) block(p);
    // Fewer than 64 bytes remain, so pending_size_ stays below a full block between calls.
    std::memcpy(pending_.data(), p, size);
    pending_size_ = size;
}

std::array<uint8_t, 16> PortableMd5::finish() {
    const uint64_t bits = total_size_ * 8;
    // A 1 bit, zeros up to 56 bytes into a block, then the length in bits.
    uint8_t padding[72] = {0x80};
    // With 10 bytes pending the padding is 46, reaching 56; with 60 pending it is 60, reaching 56
    // in the next block. It ranges from 1 to 64 bytes.
    const size_t pad = (pending_size_ < 56 ? 56 : 120) - pending_size_;
    update(padding, pad);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i) length[i] = uint8_t(bits >> (8 * i));
    // These 8 bytes complete the last block, so update() runs block() before the state is read
    // below.
    update(length, 8);
    std::array<uint8_t, 16> digest{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = uint8_t(state_[i] >> (8 * j));
    return digest;
}

}  // namespace host
