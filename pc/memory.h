// CPU access to the real-mode address space: segment:offset, little-endian
// words. Display memory (A0000h-BFFFFh) goes to the adapters; the rest is RAM
// (and ROM above F0000h, which ignores writes).
#pragma once
#include <cstdint>
#include "pc/machine.h"

namespace pc {

constexpr uint32_t linear(uint16_t segment, uint16_t offset) { return ((uint32_t(segment) << 4) + offset) & 0xFFFFF; }

void display_write8(Machine&, uint32_t linear, uint8_t value);
uint8_t display_read8(Machine&, uint32_t linear);
void trace_mem_write(Machine&, uint8_t width, uint16_t segment, uint16_t offset, uint16_t value);

inline void store8(Machine& m, uint32_t lin, uint8_t value) {
    // Planar display memory written through the map mask alone: the
    // adapters' general decoding would come to the same planes (no adapter
    // but the VGA decodes A0000h-AFFFFh, so this needs no routing).
    if (const uint32_t window_offset = lin - 0xA0000; window_offset < m.vga.planar_write_limit) {
        ++m.picture_generation;
        vga_write_planar(m.vga, uint16_t(window_offset), value);
        return;
    }
    if (lin >= 0xA0000 && lin < 0xC0000) {
        ++m.picture_generation;
        display_write8(m, lin, value);
    } else if (lin < 0xF0000) {
        m.memory[lin] = value;
    }
}

inline uint8_t load8(Machine& m, uint32_t lin) {
    if (lin >= 0xA0000 && lin < 0xC0000) return display_read8(m, lin);
    return m.memory[lin];
}

// An untraced byte write into planar display memory that the map mask
// alone directs: does it and returns true; otherwise returns false having
// done nothing, and write8 takes the general path.
inline bool write8_direct(Machine& m, uint16_t segment, uint16_t offset, uint8_t value) {
    const uint32_t window_offset = linear(segment, offset) - 0xA0000;
    if (m.trace || window_offset >= m.vga.planar_write_limit) return false;
    ++m.picture_generation;
    vga_write_planar(m.vga, uint16_t(window_offset), value);
    return true;
}

// What the program writes: traced when a trace is being recorded. The form
// taking the Machine lets a loop look the current machine up once.
inline void write8(Machine& m, uint16_t segment, uint16_t offset, uint8_t value) {
    if (write8_direct(m, segment, offset, value)) return;
    if (m.trace) [[unlikely]]
        trace_mem_write(m, 8, segment, offset, value);
    store8(m, linear(segment, offset), value);
}

inline void write8(uint16_t segment, uint16_t offset, uint8_t value) { write8(machine(), segment, offset, value); }

inline void write16(uint16_t segment, uint16_t offset, uint16_t value) {
    Machine& m = machine();
    if (m.trace) [[unlikely]]
        trace_mem_write(m, 16, segment, offset, value);
    store8(m, linear(segment, offset), uint8_t(value));
    store8(m, linear(segment, uint16_t(offset + 1)), uint8_t(value >> 8));
}

inline uint8_t read8(uint16_t segment, uint16_t offset) { return load8(machine(), linear(segment, offset)); }

inline uint16_t read16(uint16_t segment, uint16_t offset) {
    Machine& m = machine();
    return uint16_t(load8(m, linear(segment, offset)) | (load8(m, linear(segment, uint16_t(offset + 1))) << 8));
}

}  // namespace pc
