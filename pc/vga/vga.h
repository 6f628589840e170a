// The VGA: registers as plain structs, four 64 KiB planes, the DAC.
// Registers are decoded when written (one switch per register file); the
// derived values that the CPU memory path and the scanout use are
// recomputed there, never per access or per pixel.
#pragma once
#include <array>
#include <cstdint>
#include "pc/adapter.h"
#include "pc/check.h"
#include "pc/vga/vga_planes.h"

namespace pc {

struct Machine;

// How the attribute controller turns the fetched plane bytes into pixels.
// Chosen when a register that decides it is written.
enum class VgaScanout : uint8_t {
    blank,     // sequencer in reset, screen off, timing off or palette address source 0: border colour
    text,      // character generator (GC 06h bit 0 or AC 10h bit 0 clear)
    planar16,  // 4 bit planes shifted out MSB first, through the attribute palette
    cga4,      // shift interleave (GC 05h bit 5): 2-bit pixels of CGA modes 04h/05h
    color256,  // 8-bit colour (AC 10h bit 6): one byte per pixel, planes 0-3 in turn
};

// How a CPU offset in the display window reaches the planes.
enum class VgaAddressing : uint8_t {
    planar,    // offset = plane address, map mask picks the planes
    chain4,    // plane = offset & 3, plane address (offset & FFFCh) | ((offset >> 14) & 3)
    odd_even,  // plane = offset & 1 (planes 0/2 even, 1/3 odd), plane address offset & FFFEh
};

struct Vga final : Adapter {
    VgaPlanes planes;

    // Raw register files, as last written.
    uint8_t misc_output = 0x67;
    uint8_t feature_control = 0;
    uint8_t seq_index = 0;
    std::array<uint8_t, 8> seq{};
    uint8_t crtc_index = 0;
    std::array<uint8_t, 0x19> crtc{};
    uint8_t gc_index = 0;
    std::array<uint8_t, 9> gc{};
    uint8_t ac_index = 0;  // including bit 5, palette address source
    bool ac_flip_flop_data = false;
    std::array<uint8_t, 0x15> ac{};
    std::array<uint8_t, 4> latch{};

    // DAC: 256 entries of 6-bit R, G, B. A colour written through 3C9h
    // reaches its entry when the blue component arrives.
    std::array<std::array<uint8_t, 3>, 256> dac{};
    uint8_t dac_write_index = 0;
    uint8_t dac_read_index = 0;
    uint8_t dac_write_component = 0;  // 0 R, 1 G, 2 B of the colour being written
    uint8_t dac_read_component = 0;   // 0 R, 1 G, 2 B of the colour being read
    std::array<uint8_t, 3> dac_pending{};
    uint8_t dac_state = 0;  // 3C7h read-back: 00h after a write index, 03h after a read index
    uint8_t dac_mask = 0xFF;

    // Derived from the registers when they are written.
    uint8_t write_planes = 0x0F;  // map mask & 0Fh
    bool chain4 = false;
    bool odd_even = false;     // CPU writes in odd/even addressing (SEQ 04h bit 2 clear)
    bool simple_write = true;  // write mode 0, no rotate, replace, no set/reset, bit mask FFh
    VgaAddressing write_addressing = VgaAddressing::planar;
    VgaAddressing read_addressing = VgaAddressing::planar;
    uint32_t window_base = 0xA0000;  // CPU window chosen by GC 06h bits 2-3
    uint32_t window_size = 0x20000;
    // Window offsets from A0000h below this reach the planes through the map
    // mask alone (simple write, planar addressing, window at A0000h), so the
    // CPU write path can skip the general decoding; 0 when that does not
    // hold. Never past B0000h, where the mono adapter may answer instead.
    uint32_t planar_write_limit = 0;
    VgaScanout scanout = VgaScanout::blank;

    // Input status 1 as polled: what the last read reported, whether the
    // VGA's last port access was that read (so that consecutive polls can be
    // told from a first one), and the retrace state shown under the virtual
    // clock.
    uint8_t input_status = 0;
    bool status_read_last = false;
    bool virtual_retrace = false;

    // The VGA on the PC's bus (vga_adapter.cpp). Input status 1 takes its
    // time, and what the access before it was, from the machine given.
    bool claims_port(uint16_t port) const override;
    bool decodes(uint32_t linear) const override;
    PortWriteEffect write_port(uint16_t port, uint8_t value) override;
    uint8_t read_port(const Machine&, uint16_t port) override;
    uint8_t peek_port(const Machine&, uint16_t port) const override;
    bool is_retrace_status_port(uint16_t port) const override;
    uint64_t next_retrace_edge(uint64_t pit_time) const override;
    void write_memory(uint32_t linear, uint8_t value) override;
    uint8_t read_memory(uint32_t linear) override;
    void render(Picture& out) const override;
    double refresh_rate() const override;
};

// Power-on state: registers zero, DAC black, memory zero; the BIOS mode set
// brings it to life.
void vga_reset(Vga&);

// The I/O address select (misc output bit 0) places the CRTC's index port
// at 3D4h (set: colour) or 3B4h (clear: mono), its data port just after
// and input status 1 six ports on (3DAh or 3BAh). 3C0h-3CFh stay put.
inline uint16_t vga_crtc_index_port(const Vga& v) { return (v.misc_output & 0x01) ? 0x3D4 : 0x3B4; }
inline uint16_t vga_crtc_data_port(const Vga& v) { return uint16_t(vga_crtc_index_port(v) + 1); }
inline uint16_t vga_input_status_port(const Vga& v) { return uint16_t(vga_crtc_index_port(v) + 6); }

void vga_write_port(Vga&, uint16_t port, uint8_t value);
// Register reads of the VGA alone, as its BIOS makes them: with no clock,
// input status 1 is polled as under the virtual clock. On a machine's bus
// the VGA's read_port and peek_port answer instead, with the machine's
// clock and its record of the last access.
uint8_t vga_read_port(Vga&, uint16_t port);        // may change state (3DAh, 3C9h)
uint8_t vga_peek_port(const Vga&, uint16_t port);  // same value, no side effect

// Input status 1 (3DAh, or 3BAh with mono I/O addressing): bit 3 vertical
// retrace, bit 0 display disabled; a read resets the attribute flip-flop.
// Real clock: from PC time and the timing registers. Virtual clock, where
// time stands still while the program polls: a poll that follows any other
// access reports retrace and each further consecutive poll toggles it, so
// that both "wait for retrace" and "wait for its end" loops end at once.
// Another access is any other VGA port access, or Machine.last_access not
// yet being Access::retrace_read (so the bus should read before it marks
// the access). `m` is the machine the VGA sits in, for its clock.
uint8_t vga_read_input_status(Vga&, const Machine& m);
uint8_t vga_peek_input_status(const Vga&, const Machine& m);
uint8_t vga_read_input_status(Vga&);  // the VGA alone: virtual-clock rule
uint8_t vga_peek_input_status(const Vga&);

void vga_write_memory(Vga&, uint32_t linear, uint8_t value);  // linear in A0000h-BFFFFh

// A byte the graphics controller passes through unchanged, stored at
// `address` of each plane `planes` (bits 0-3) enables: where every CPU write
// that is not combined with the latches ends, the general path's and the
// planar shortcuts' alike. Most planar programs enable one plane per
// pixel, so that case is a single store.
inline void vga_store_planes(Vga& v, uint8_t planes, uint16_t address, uint8_t value) {
    static constexpr int8_t single_plane[16] = {-1, 0, 1, -1, 2, -1, -1, -1, 3, -1, -1, -1, -1, -1, -1, -1};
    FLICPLAY_CHECK(planes < 16);
    if (const int8_t plane = single_plane[planes]; plane >= 0) {
        v.planes.at(unsigned(plane), address) = value;
        return;
    }
    for (unsigned plane = 0; plane < 4; ++plane) {
        if (planes & (1u << plane)) v.planes.at(plane, address) = value;
    }
}

// The two accesses of every pixel a planar 256-colour program draws, kept
// inline so that they cost a few instructions; both are exactly what the
// general port and memory paths do in these cases.

// The sequencer data port (3C5h) while its index selects the map mask.
inline void vga_write_map_mask(Vga& v, uint8_t value) {
    v.status_read_last = false;
    v.seq[2] = value;
    v.write_planes = value & 0x0F;
}

// The DAC data port (3C9h): a colour reaches its entry when the blue
// component arrives. Inline, since a palette chunk writes it 768 times.
inline void vga_write_dac_data(Vga& v, uint8_t value) {
    FLICPLAY_CHECK(v.dac_write_component < v.dac_pending.size() && v.dac_write_index < v.dac.size());
    v.dac_pending[v.dac_write_component] = value & 0x3F;
    if (++v.dac_write_component == 3) {
        v.dac[v.dac_write_index] = v.dac_pending;
        v.dac_write_component = 0;
        ++v.dac_write_index;
    }
}

// A CPU byte at window offset `address` < planar_write_limit.
inline void vga_write_planar(Vga& v, uint16_t address, uint8_t value) {
    vga_store_planes(v, v.write_planes, address, value);
}
uint8_t vga_read_memory(Vga&, uint32_t linear);  // loads the latches

// Vertical retrace (3DAh bit 3) from PC time and the CRTC timing registers.
bool vga_in_vertical_retrace(const Vga&, uint64_t pit_time);
// PC time of the next start or end of vertical retrace after `pit_time`.
uint64_t vga_next_retrace_edge(const Vga&, uint64_t pit_time);
// Frames per second that the timing registers and the dot clock give.
double vga_refresh_rate(const Vga&);

}  // namespace pc
