// The VGA's display memory: four planes of 64 KiB on one 32-bit-wide bus.
// At each plane address the four planes' bytes sit side by side, as the
// CRTC's fetch and the latches take them in one memory cycle: byte p of the
// word at address a is plane p's. An unchained 256-colour row, whose pixel
// 4i + p is byte i of plane p, is then consecutive bytes, and so is every
// run of pixels a planar program draws.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

struct VgaPlanes {
    static constexpr uint32_t size = 4 * 0x10000;

    // The byte of `plane` at plane address `address`: `bytes[index(...)]`.
    static constexpr uint32_t index(unsigned plane, uint16_t address) { return uint32_t(address) << 2 | (plane & 3); }

    uint8_t& at(unsigned plane, uint16_t address) { return bytes[index(plane, address)]; }
    uint8_t at(unsigned plane, uint16_t address) const { return bytes[index(plane, address)]; }

    // The four planes' bytes at `address`, plane 0 in the low byte.
    uint32_t word(uint16_t address) const {
        const uint8_t* b = bytes.data() + index(0, address);
        return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    }

    void fill(uint8_t value) { bytes.fill(value); }
    bool operator==(const VgaPlanes&) const = default;

    alignas(64) std::array<uint8_t, size> bytes{};
};

}  // namespace pc
