// Port input and output. A 16-bit write at an index port is the index (low
// byte) to that port, then the value (high byte) to the next one; a 16-bit
// read is the two ports read the same way.
#pragma once
#include <array>
#include <cstdint>
#include "pc/machine.h"

namespace pc {

void port_write8(Machine&, uint16_t port, uint8_t value);  // untraced, the hardware itself
uint8_t port_read8(Machine&, uint16_t port);
uint8_t port_peek8(const Machine&, uint16_t port);  // no side effect (3DAh, 3C9h)
void trace_port(Machine&, bool out, uint8_t width, uint16_t port, uint16_t value);

// The byte writes a program makes by the thousand, untraced: the
// sequencer's index (3C4h) and its data (3C5h) while the index selects the
// map mask, in front of the pixels of a planar program, and the DAC data
// (3C9h) of a palette load. Does them and returns true; any other access
// returns false having done nothing, and out8 takes the general path. Only
// the VGA answers at 3C0h-3CFh, and these writes change nothing but the
// register written (the index and the map mask leave the picture as it is).
inline bool out8_direct(Machine& m, uint16_t port, uint8_t value) {
    if (m.trace) return false;
    if (port == 0x3C9) {
        m.last_access = Access::other;
        ++m.picture_generation;
        m.vga.status_read_last = false;
        vga_write_dac_data(m.vga, value);
        return true;
    }
    if (port == 0x3C5 && (m.vga.seq_index & 0x07) == 0x02) {
        m.last_access = Access::other;
        vga_write_map_mask(m.vga, value);
        return true;
    }
    if (port == 0x3C4) {
        m.last_access = Access::other;
        m.vga.status_read_last = false;
        m.vga.seq_index = value;
        return true;
    }
    return false;
}

// The form taking the Machine lets a loop look the current machine up once.
inline void out8(Machine& m, uint16_t port, uint8_t value) {
    if (out8_direct(m, port, value)) return;
    m.last_access = Access::other;
    if (m.trace) [[unlikely]]
        trace_port(m, true, 8, port, value);
    port_write8(m, port, value);
}

inline void out8(uint16_t port, uint8_t value) { out8(machine(), port, value); }

// out8(3C9h, values[i] >> shift) for each of the n values in turn, as a
// palette load writes its components. Untraced, the DAC's write position
// and the colour being gathered stay in registers through the run (every
// entry stored might otherwise have changed them, for all the compiler
// knows); the registers end as n out8 calls leave them.
inline void out8_dac_data_run(Machine& m, const uint8_t* values, uint16_t n, unsigned shift) {
    if (m.trace || n == 0) {
        for (uint16_t i = 0; i < n; ++i) out8(m, 0x3C9, uint8_t(values[i] >> shift));
        return;
    }
    Vga& v = m.vga;
    FLICPLAY_CHECK(v.dac_write_component < v.dac_pending.size());
    uint8_t component = v.dac_write_component;
    uint8_t index = v.dac_write_index;
    std::array<uint8_t, 3> colour = v.dac_pending;
    auto gather = [&](uint8_t value) {
        colour[component] = uint8_t(value >> shift) & 0x3F;
        if (++component == 3) {
            v.dac[index] = colour;
            component = 0;
            ++index;
        }
    };
    uint16_t i = 0;
    // The colour being gathered, then whole colours, then the start of one.
    for (; i < n && component != 0; ++i) gather(values[i]);
    if (n - i >= 3) {
        // Written where they go: a colour gathered in a local and copied
        // would be read back whole before its bytes reach the cache.
        for (; n - i >= 3; i += 3) {
            std::array<uint8_t, 3>& entry = v.dac[index];
            entry[0] = uint8_t(values[i] >> shift) & 0x3F;
            entry[1] = uint8_t(values[i + 1] >> shift) & 0x3F;
            entry[2] = uint8_t(values[i + 2] >> shift) & 0x3F;
            ++index;
        }
        colour = v.dac[uint8_t(index - 1)];
    }
    for (; i < n; ++i) gather(values[i]);
    v.dac_write_component = component;
    v.dac_write_index = index;
    v.dac_pending = colour;
    m.last_access = Access::other;
    ++m.picture_generation;
    v.status_read_last = false;
}

inline void out16(uint16_t port, uint16_t value) {
    Machine& m = machine();
    m.last_access = Access::other;
    if (m.trace) [[unlikely]]
        trace_port(m, true, 16, port, value);
    port_write8(m, port, uint8_t(value));
    port_write8(m, uint16_t(port + 1), uint8_t(value >> 8));
}

uint8_t in8(uint16_t port);  // tracks retrace busy-waits at 3DAh
uint16_t in16(uint16_t port);

// CLI and STI.
void disable_interrupts();
void enable_interrupts();

}  // namespace pc
