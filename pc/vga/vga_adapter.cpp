// The VGA on the PC's bus: the ports and the display memory window its
// registers place, its picture and refresh rate.
#include "pc/machine.h"
#include "pc/picture.h"
#include "pc/vga/picture_vga.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_text_render.h"

namespace pc {

// The CRTC and status ports are looked up on each call because a misc output write can move them;
// 3C0h-3CFh stay claimed regardless.
bool Vga::claims_port(uint16_t port) const {
    if (port >= 0x3C0 && port <= 0x3CF) return true;
    return port == vga_crtc_index_port(*this) || port == vga_crtc_data_port(*this) ||
           port == vga_input_status_port(*this);
}

// Unsigned wraparound lets one compare check both ends: with base B8000h and size 8000h, B7FFFh
// gives FFFFFFFFh and fails, BFFFFh gives 7FFFh and passes.
bool Vga::decodes(uint32_t linear) const { return linear - window_base < window_size; }

// The I/O address select (misc output) and the memory map (GC 06h) move
// what the VGA decodes.
PortWriteEffect Vga::write_port(uint16_t port, uint8_t value) {
    // Saved first, since the write updates registers and window in place.
    const uint16_t crtc_before = vga_crtc_index_port(*this);
    const uint32_t base_before = window_base, size_before = window_size;
    vga_write_port(*this, port, value);
    const bool moved =
        vga_crtc_index_port(*this) != crtc_before || window_base != base_before || window_size != size_before;
    return moved ? PortWriteEffect::decoding_changed : PortWriteEffect::registers_only;
}

uint8_t Vga::read_port(const Machine& m, uint16_t port) {
    // Must come before the general path, whose status read has no Machine and so alternates
    // retrace whatever clock is configured.
    if (port == vga_input_status_port(*this)) return vga_read_input_status(*this, m);
    return vga_read_port(*this, port);
}

// Leaves the attribute flip-flop, DAC read position and retrace state as they are, unlike
// read_port.
uint8_t Vga::peek_port(const Machine& m, uint16_t port) const {
    if (port == vga_input_status_port(*this)) return vga_peek_input_status(*this, m);
    return vga_peek_port(*this, port);
}

bool Vga::is_retrace_status_port(uint16_t port) const { return port == vga_input_status_port(*this); }

uint64_t Vga::next_retrace_edge(uint64_t pit_time) const { return vga_next_retrace_edge(*this, pit_time); }

void Vga::write_memory(uint32_t linear, uint8_t value) { vga_write_memory(*this, linear, value); }

// Not const: a read inside the window loads all four latches, which later writes may combine with.
uint8_t Vga::read_memory(uint32_t linear) { return vga_read_memory(*this, linear); }

void Vga::render(Picture& out) const {
    // Text leaves early because its renderer fills the palette and runs vga_scan itself.
    if (scanout == VgaScanout::text) {
        render_vga_text(*this, out);
        return;
    }
    vga_picture_palette(*this, out);
    VgaScan scan;
    vga_scan(*this, scan);
    switch (scanout) {
    case VgaScanout::color256: render_vga_256(*this, scan, out); break;
    case VgaScanout::planar16: render_vga_planar16(*this, scan, out); break;
    case VgaScanout::cga4: render_vga_cga4(*this, scan, out); break;
    // Blank lands here; the scan still gives the size, so the border covers the same area.
    default: render_vga_border(*this, scan, out); break;
    }
}

// For example, 25175000 Hz over 800 dots × 449 lines gives about 70.09 Hz.
double Vga::refresh_rate() const { return vga_refresh_rate(*this); }

}  // namespace pc
