// The VGA register files behind ports 3C0h-3CFh and 3B4h/3D4h: index and
// data ports, one decoding switch per register file, and the values derived
// from them for the CPU memory path and the scanout.
#include <algorithm>

#include "pc/check.h"
#include "pc/vga/vga.h"

namespace pc {

namespace {

constexpr uint8_t crtc_protect_bit = 0x80;     // CR11 bit 7 guards CR00-CR07
constexpr uint8_t crtc_line_compare_8 = 0x10;  // CR07 bit 4 stays writable under protection

// Bits each attribute register holds: palette entries 6, mode control and
// overscan 8, colour plane enable 6 (with the status mux), panning and
// colour select 4.
constexpr uint8_t attribute_bits[0x15] = {
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xFF, 0xFF, 0x3F, 0x0F, 0x0F,
};

// ---- derived values ----

void decode_memory_path(Vga& v) {
    v.write_planes = v.seq[2] & 0x0F;
    v.chain4 = v.seq[4] & 0x08;
    v.odd_even = !(v.seq[4] & 0x04);
    v.write_addressing = v.chain4     ? VgaAddressing::chain4
                         : v.odd_even ? VgaAddressing::odd_even
                                      : VgaAddressing::planar;
    // Reads follow chain-4 too; odd/even reads are chosen by the graphics
    // controller's host odd/even bit instead of the sequencer's.
    v.read_addressing = v.chain4           ? VgaAddressing::chain4
                        : (v.gc[5] & 0x10) ? VgaAddressing::odd_even
                                           : VgaAddressing::planar;
    switch ((v.gc[6] >> 2) & 3) {
    case 0:
        v.window_base = 0xA0000;
        v.window_size = 0x20000;
        break;
    case 1:
        v.window_base = 0xA0000;
        v.window_size = 0x10000;
        break;
    case 2:
        v.window_base = 0xB0000;
        v.window_size = 0x8000;
        break;
    default:
        v.window_base = 0xB8000;
        v.window_size = 0x8000;
        break;
    }
    v.simple_write = (v.gc[5] & 0x03) == 0 && (v.gc[3] & 0x1F) == 0 && (v.gc[1] & 0x0F) == 0 && v.gc[8] == 0xFF;
    const bool map_mask_only = v.simple_write && v.write_addressing == VgaAddressing::planar;
    v.planar_write_limit = map_mask_only && v.window_base == 0xA0000 ? std::min<uint32_t>(v.window_size, 0x10000) : 0;
}

void decode_scanout(Vga& v) {
    bool running = (v.seq[0] & 0x03) == 0x03 && !(v.seq[1] & 0x20) && (v.ac_index & 0x20) && (v.crtc[0x17] & 0x80);
    if (!running) {
        v.scanout = VgaScanout::blank;
    } else if (!(v.gc[6] & 0x01) || !(v.ac[0x10] & 0x01)) {
        v.scanout = VgaScanout::text;
    } else if (v.ac[0x10] & 0x40) {
        v.scanout = VgaScanout::color256;
    } else if (v.gc[5] & 0x20) {
        v.scanout = VgaScanout::cga4;
    } else {
        v.scanout = VgaScanout::planar16;
    }
}

// ---- register files ----

void write_sequencer(Vga& v, uint8_t value) {
    uint8_t index = v.seq_index & 0x07;
    v.seq[index] = value;
    switch (index) {
    case 0x00:
    case 0x01: decode_scanout(v); break;
    case 0x02:
    case 0x04: decode_memory_path(v); break;
    default: break;
    }
}

void write_crtc(Vga& v, uint8_t value) {
    uint8_t index = v.crtc_index & 0x1F;
    if (index >= v.crtc.size()) return;
    if (index <= 0x07 && (v.crtc[0x11] & crtc_protect_bit)) {
        if (index == 0x07) {
            v.crtc[7] = uint8_t((v.crtc[7] & ~crtc_line_compare_8) | (value & crtc_line_compare_8));
        }
        return;
    }
    v.crtc[index] = value;
    switch (index) {
    case 0x17: decode_scanout(v); break;
    default: break;  // timing and addressing are read by the scanout as they stand
    }
}

void write_graphics(Vga& v, uint8_t value) {
    uint8_t index = v.gc_index & 0x0F;
    if (index >= v.gc.size()) return;
    v.gc[index] = value;
    switch (index) {
    case 0x01:
    case 0x03:
    case 0x08: decode_memory_path(v); break;
    case 0x05:
    case 0x06:
        decode_memory_path(v);
        decode_scanout(v);
        break;
    default: break;  // set/reset, compare, read map: read as they stand
    }
}

// 3C0h alternates between index and data; the flip-flop is reset by a read
// of input status 1.
void write_attribute(Vga& v, uint8_t value) {
    if (!v.ac_flip_flop_data) {
        v.ac_index = value & 0x3F;
        v.ac_flip_flop_data = true;
        decode_scanout(v);  // palette address source
        return;
    }
    v.ac_flip_flop_data = false;
    uint8_t index = v.ac_index & 0x1F;
    if (index >= v.ac.size()) return;
    v.ac[index] = uint8_t(value & attribute_bits[index]);
    if (index == 0x10) decode_scanout(v);
}

uint8_t read_dac_data(Vga& v) {
    uint8_t value = v.dac[v.dac_read_index][v.dac_read_component];
    if (++v.dac_read_component == 3) {
        v.dac_read_component = 0;
        ++v.dac_read_index;
    }
    return value;
}

bool is_crtc_index_port(const Vga& v, uint16_t port) { return port == vga_crtc_index_port(v); }
bool is_crtc_data_port(const Vga& v, uint16_t port) { return port == vga_crtc_data_port(v); }
bool is_status_port(const Vga& v, uint16_t port) { return port == vga_input_status_port(v); }

uint8_t peek_register(const Vga& v, uint16_t port) {
    if (is_crtc_index_port(v, port)) return v.crtc_index;
    if (is_crtc_data_port(v, port)) {
        uint8_t index = v.crtc_index & 0x1F;
        return index < v.crtc.size() ? v.crtc[index] : 0xFF;
    }
    if (is_status_port(v, port)) return vga_peek_input_status(v);
    switch (port) {
    case 0x3C0: return v.ac_index;
    case 0x3C1: {
        uint8_t index = v.ac_index & 0x1F;
        return index < v.ac.size() ? v.ac[index] : 0xFF;
    }
    case 0x3C2: return 0x00;  // input status 0: no switch sense, no CRT interrupt
    case 0x3C4: return v.seq_index;
    case 0x3C5: return v.seq[v.seq_index & 0x07];
    case 0x3C6: return v.dac_mask;
    case 0x3C7: return v.dac_state;
    case 0x3C8: return v.dac_write_index;
    case 0x3C9: return v.dac[v.dac_read_index][v.dac_read_component];
    case 0x3CA: return v.feature_control;
    case 0x3CC: return v.misc_output;
    case 0x3CE: return v.gc_index;
    case 0x3CF: {
        uint8_t index = v.gc_index & 0x0F;
        return index < v.gc.size() ? v.gc[index] : 0xFF;
    }
    default: return 0xFF;
    }
}

}  // namespace

void vga_reset(Vga& v) {
    v = Vga{};
    decode_memory_path(v);
    decode_scanout(v);
}

void vga_write_port(Vga& v, uint16_t port, uint8_t value) {
    v.status_read_last = false;
    if (is_crtc_index_port(v, port)) {
        v.crtc_index = value;
        return;
    }
    if (is_crtc_data_port(v, port)) {
        write_crtc(v, value);
        return;
    }
    if (is_status_port(v, port)) {
        v.feature_control = value;  // the feature control register shares the port
        return;
    }
    switch (port) {
    case 0x3C0: write_attribute(v, value); break;
    case 0x3C2: v.misc_output = value; break;
    case 0x3C4: v.seq_index = value; break;
    case 0x3C5: write_sequencer(v, value); break;
    case 0x3C6: v.dac_mask = value; break;
    case 0x3C7:
        v.dac_read_index = value;
        v.dac_read_component = 0;
        v.dac_state = 0x03;
        break;
    case 0x3C8:
        v.dac_write_index = value;
        v.dac_write_component = 0;
        v.dac_state = 0x00;
        break;
    case 0x3C9: vga_write_dac_data(v, value); break;
    case 0x3CE: v.gc_index = value; break;
    case 0x3CF: write_graphics(v, value); break;
    default: break;
    }
}

uint8_t vga_peek_port(const Vga& v, uint16_t port) { return peek_register(v, port); }

uint8_t vga_read_port(Vga& v, uint16_t port) {
    if (is_status_port(v, port)) return vga_read_input_status(v);
    v.status_read_last = false;
    if (port == 0x3C9) return read_dac_data(v);
    return peek_register(v, port);
}

}  // namespace pc
