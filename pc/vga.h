// The VGA: registers as plain structs, four 64 KiB planes, the DAC.
// Registers are decoded when written; derived values used on the CPU
// memory path are recomputed there, never per access.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

struct Vga {
    std::array<std::array<uint8_t, 65536>, 4> planes{};

    // Raw register files, as last written.
    uint8_t misc_output = 0x67;
    uint8_t seq_index = 0;
    std::array<uint8_t, 8> seq{};
    uint8_t crtc_index = 0;
    std::array<uint8_t, 0x19> crtc{};
    uint8_t gc_index = 0;
    std::array<uint8_t, 9> gc{};
    uint8_t ac_index = 0;        // including bit 5, palette address source
    bool ac_flip_flop_data = false;
    std::array<uint8_t, 0x15> ac{};
    std::array<uint8_t, 4> latch{};

    // DAC: 256 entries of 6-bit R, G, B.
    std::array<std::array<uint8_t, 3>, 256> dac{};
    uint8_t dac_write_index = 0;
    uint8_t dac_read_index = 0;
    uint8_t dac_component = 0;     // 0 R, 1 G, 2 B of the current write/read
    uint8_t dac_state = 0;         // 3C7h read-back: 00h after a write index, 03h after a read index
    uint8_t dac_mask = 0xFF;

    // Derived from the registers when they are written.
    uint8_t write_planes = 0x0F;   // map mask & 0Fh
    bool chain4 = false;
    bool odd_even = false;
    bool simple_write = true;      // write mode 0, no rotate, replace, no set/reset, bit mask FFh
};

void vga_reset(Vga&);
void vga_write_port(Vga&, uint16_t port, uint8_t value);
uint8_t vga_read_port(Vga&, uint16_t port);           // may change state (3DAh, 3C9h)
uint8_t vga_peek_port(const Vga&, uint16_t port);     // same value, no side effect
void vga_write_memory(Vga&, uint32_t linear, uint8_t value);   // linear in A0000h-BFFFFh
uint8_t vga_read_memory(Vga&, uint32_t linear);

}  // namespace pc

namespace pc {
struct Machine;
// Vertical retrace (3DAh bit 3) from PC time and the CRTC timing registers.
bool vga_in_vertical_retrace(const Machine&, uint64_t pit_time);
// PC time of the next start or end of vertical retrace after `pit_time`.
uint64_t vga_next_retrace_edge(const Machine&, uint64_t pit_time);
}  // namespace pc
