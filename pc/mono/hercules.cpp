// The Hercules-compatible adapter's register files and display memory as
// the CPU reaches them. Registers are decoded when written; the display
// flags the renderer and the memory path use are recomputed there.
#include "pc/mono/hercules.h"

#include "pc/clock/tick_clock.h"

namespace pc {

namespace {

constexpr uint8_t nothing_answers = 0xFF;

// 3B0h-3B7h: the 6845 decodes only address bit 0, so the even ports are
// all its index register and the odd ones its data register.
bool is_crtc_port(uint16_t port) { return port >= 0x3B0 && port <= 0x3B7; }
bool is_index_port(uint16_t port) { return (port & 1) == 0; }

// Bits each 6845 register holds; the light-pen registers 10h/11h are
// read-only.
constexpr uint8_t register_width[mc6845::count] = {
    0xFF, 0xFF, 0xFF, 0x0F, 0x7F, 0x1F, 0x7F, 0x7F, 0x03, 0x1F, 0x7F, 0x1F, 0x3F, 0xFF, 0x3F, 0xFF, 0x00, 0x00,
};

void decode_display_flags(Hercules& h) {
    h.graphics = (h.mode_control & herc_bits::graphics) && (h.config_switch & herc_bits::allow_graphics);
    h.video_enabled = h.mode_control & herc_bits::video_enable;
    h.blink = h.mode_control & herc_bits::blink;
    h.page_1_mapped = h.config_switch & herc_bits::allow_page_1;
    h.page_1_shown = (h.mode_control & herc_bits::page_1) && h.page_1_mapped;
}

uint8_t read_crtc_data(const Hercules& h) {
    // Only the cursor address and the light-pen latch read back on a 6845.
    switch (h.crtc_index) {
    case mc6845::cursor_high:
    case mc6845::cursor_low:
    case 0x10:
    case 0x11: return h.crtc[h.crtc_index];
    default: return 0x00;
    }
}

constexpr uint64_t dot_clock_hz = 16257000;

struct Timing {
    uint64_t dots_per_line;
    uint64_t lines_per_frame;
    uint64_t displayed_dots;
    uint64_t displayed_lines;
    uint64_t sync_start_line;
};

Timing timing(const Hercules& h) {
    const uint64_t dots_per_char = h.graphics ? 16 : 9;
    const uint64_t char_lines = uint64_t(h.crtc[mc6845::max_scan_line]) + 1;
    Timing t;
    t.dots_per_line = (uint64_t(h.crtc[mc6845::horizontal_total]) + 1) * dots_per_char;
    t.lines_per_frame = (uint64_t(h.crtc[mc6845::vertical_total]) + 1) * char_lines + h.crtc[mc6845::vertical_adjust];
    t.displayed_dots = uint64_t(h.crtc[mc6845::horizontal_displayed]) * dots_per_char;
    t.displayed_lines = uint64_t(h.crtc[mc6845::vertical_displayed]) * char_lines;
    t.sync_start_line = uint64_t(h.crtc[mc6845::vertical_sync]) * char_lines;
    return t;
}

constexpr uint64_t vertical_sync_lines = 16;  // fixed in the 6845

}  // namespace

void hercules_reset(Hercules& h) { h = Hercules{}; }

uint8_t hercules_status(const Hercules& h, uint64_t pit_time) {
    const Timing t = timing(h);
    // Dots since power-on, split so that the product cannot overflow.
    const uint64_t dots = (pit_time / pit_hz) * dot_clock_hz + (pit_time % pit_hz) * dot_clock_hz / pit_hz;
    const uint64_t in_frame = dots % (t.dots_per_line * t.lines_per_frame);
    const uint64_t line = in_frame / t.dots_per_line;
    const uint64_t dot = in_frame % t.dots_per_line;
    uint8_t status = 0;
    if (dot >= t.displayed_dots || line >= t.displayed_lines) status |= 0x01;
    const bool in_sync = line >= t.sync_start_line && line < t.sync_start_line + vertical_sync_lines;
    if (!in_sync) status |= 0x80;
    return status;
}

void hercules_write_port(Hercules& h, uint16_t port, uint8_t value) {
    if (is_crtc_port(port)) {
        if (is_index_port(port)) {
            h.crtc_index = value & 0x1F;
        } else if (h.crtc_index < mc6845::count) {
            const uint8_t width = register_width[h.crtc_index];
            if (width) h.crtc[h.crtc_index] = value & width;
        }
        return;
    }
    switch (port) {
    case herc_ports::mode_control: h.mode_control = value; break;
    case herc_ports::config_switch: h.config_switch = value; break;
    default: return;
    }
    decode_display_flags(h);
}

uint8_t hercules_peek_port(const Hercules& h, uint16_t port, uint64_t pit_time) {
    if (is_crtc_port(port)) return is_index_port(port) ? h.crtc_index : read_crtc_data(h);
    if (port == herc_ports::status) return hercules_status(h, pit_time);
    return nothing_answers;  // 3B8h and 3BFh are write-only
}

bool hercules_decodes(const Hercules& h, uint32_t linear) {
    if (linear >= 0xB0000 && linear < 0xB8000) return true;
    return linear >= 0xB8000 && linear < 0xC0000 && h.page_1_mapped;
}

double hercules_refresh_rate(const Hercules& h) {
    const Timing t = timing(h);
    return double(dot_clock_hz) / double(t.dots_per_line * t.lines_per_frame);
}

}  // namespace pc
