// CPU access to display memory through the window GC 06h selects: the
// sequencer's addressing (planar, chain-4, odd/even) picks plane and plane
// address, the graphics controller combines the CPU byte with the latches.
//
// Odd/even: the CPU's address bit 0 picks the plane pair (even offsets
// planes 0 and 2, odd offsets 1 and 3) and is dropped from the plane
// address, which is offset & FFFEh. The word-mode scanout reads the same
// address for the character and its attribute, so text written by the CPU
// shows where it belongs. The odd/even page bit (misc output bit 5) only
// matters for 128 KiB of host addressing and is not modelled.
//
// Chain-4: plane offset & 3, plane address (offset & FFFCh) | ((offset >> 14)
// & 3), which the doubleword scanout reads back in CPU order.
#include "pc/vga/vga.h"

namespace pc {

namespace {

struct PlaneTarget {
    uint16_t address;
    uint8_t planes;  // planes the access may reach, before the map mask
    uint8_t read_plane;
};

inline PlaneTarget locate(VgaAddressing addressing, uint32_t offset, uint8_t read_map) {
    switch (addressing) {
    case VgaAddressing::chain4: {
        uint8_t plane = offset & 3;
        return {uint16_t((offset & 0xFFFC) | ((offset >> 14) & 3)), uint8_t(1u << plane), plane};
    }
    case VgaAddressing::odd_even: {
        bool odd = offset & 1;
        return {uint16_t(offset & 0xFFFE), uint8_t(odd ? 0x0A : 0x05), uint8_t((read_map & 2) | (odd ? 1 : 0))};
    }
    case VgaAddressing::planar:
    default: return {uint16_t(offset), 0x0F, uint8_t(read_map & 3)};
    }
}

inline uint8_t rotate_right(uint8_t value, unsigned count) {
    count &= 7;
    return count ? uint8_t((value >> count) | (value << (8 - count))) : value;
}

inline uint8_t combine(uint8_t data, uint8_t latch, uint8_t function) {
    switch (function) {
    case 1: return data & latch;
    case 2: return data | latch;
    case 3: return data ^ latch;
    default: return data;
    }
}

// Write modes 0-3 for one plane.
uint8_t graphics_write(const Vga& v, unsigned plane, uint8_t cpu) {
    const uint8_t latch = v.latch[plane];
    const uint8_t function = (v.gc[3] >> 3) & 3;
    const uint8_t set_reset = (v.gc[0] >> plane) & 1 ? 0xFF : 0x00;
    uint8_t mask = v.gc[8];
    uint8_t data;
    switch (v.gc[5] & 3) {
    case 0:
        data = (v.gc[1] >> plane) & 1 ? set_reset : rotate_right(cpu, v.gc[3]);
        data = combine(data, latch, function);
        break;
    case 1: return latch;
    case 2: data = combine((cpu >> plane) & 1 ? 0xFF : 0x00, latch, function); break;
    default:
        mask &= rotate_right(cpu, v.gc[3]);
        data = combine(set_reset, latch, function);
        break;
    }
    return uint8_t((data & mask) | (latch & ~mask));
}

}  // namespace

void vga_write_memory(Vga& v, uint32_t linear, uint8_t value) {
    uint32_t offset = linear - v.window_base;
    if (offset >= v.window_size) return;
    PlaneTarget target = locate(v.write_addressing, offset, v.gc[4]);
    const uint8_t planes = target.planes & v.write_planes;
    if (v.simple_write) {
        vga_store_planes(v, planes, target.address, value);
        return;
    }
    // Each plane's byte is the CPU's combined with that plane's latch.
    for (unsigned plane = 0; plane < 4; ++plane) {
        if (planes & (1u << plane)) v.planes.at(plane, target.address) = graphics_write(v, plane, value);
    }
}

uint8_t vga_read_memory(Vga& v, uint32_t linear) {
    uint32_t offset = linear - v.window_base;
    if (offset >= v.window_size) return 0xFF;  // nothing drives the bus outside the window
    PlaneTarget target = locate(v.read_addressing, offset, v.gc[4]);
    for (unsigned plane = 0; plane < 4; ++plane) v.latch[plane] = v.planes.at(plane, target.address);
    if (!(v.gc[5] & 0x08)) return v.latch[target.read_plane];
    // Read mode 1: a bit is 1 where every plane that counts matches the
    // colour compare value.
    uint8_t result = 0xFF;
    for (unsigned plane = 0; plane < 4; ++plane) {
        if (!((v.gc[7] >> plane) & 1)) continue;
        uint8_t want = (v.gc[2] >> plane) & 1 ? 0xFF : 0x00;
        result &= uint8_t(~(v.latch[plane] ^ want));
    }
    return result;
}

}  // namespace pc
