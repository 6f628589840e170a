// The monochrome card on the PC's bus: its fixed ports, its memory at
// B0000h (and B8000h while the configuration switch maps page 1), its
// picture and refresh rate.
#include "pc/machine.h"
#include "pc/mono/hercules.h"
#include "pc/mono/hercules_render.h"

namespace pc {

namespace {
constexpr uint32_t memory_base = 0xB0000;
constexpr uint8_t nothing_answers = 0xFF;
}  // namespace

bool Hercules::claims_port(uint16_t port) const {
    return (port >= 0x3B0 && port <= herc_ports::mode_control) || port == herc_ports::status ||
           port == herc_ports::config_switch;
}

bool Hercules::decodes(uint32_t linear) const { return hercules_decodes(*this, linear); }

PortWriteEffect Hercules::write_port(uint16_t port, uint8_t value) {
    const bool page_1_was_mapped = page_1_mapped;
    hercules_write_port(*this, port, value);
    // Programming the mode control register is a mode change on this
    // adapter: the display shows it from now on.
    if (port == herc_ports::mode_control) return PortWriteEffect::mode_change;
    return page_1_mapped != page_1_was_mapped ? PortWriteEffect::decoding_changed : PortWriteEffect::registers_only;
}

uint8_t Hercules::read_port(const Machine& m, uint16_t port) { return peek_port(m, port); }

uint8_t Hercules::peek_port(const Machine& m, uint16_t port) const {
    return hercules_peek_port(*this, port, pc_time_pit(m));
}

void Hercules::write_memory(uint32_t linear, uint8_t value) {
    if (hercules_decodes(*this, linear)) memory[linear - memory_base] = value;
}

uint8_t Hercules::read_memory(uint32_t linear) {
    return hercules_decodes(*this, linear) ? memory[linear - memory_base] : nothing_answers;
}

void Hercules::render(Picture& out) const { render_hercules(*this, out); }

double Hercules::refresh_rate() const { return hercules_refresh_rate(*this); }

}  // namespace pc
