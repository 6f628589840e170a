// Display memory, A0000h-BFFFFh, as the two adapters decode it.
//
// The VGA decodes the window its graphics controller's memory map selects
// (GC 06h bits 2-3: A0000h-BFFFFh, A0000h-AFFFFh, B0000h-B7FFFh or
// B8000h-BFFFFh). The mono adapter decodes B0000h-B7FFFh always and
// B8000h-BFFFFh only while its configuration switch (3BFh bit 1) maps page
// 1. Where both decode an address, the adapter on display (the one the last
// mode change addressed) answers and the other does not see the access; on
// a real PC the two would fight over the bus. Where neither decodes, writes
// are lost and reads give FFh.
#include "pc/memory.h"

namespace pc {

namespace {

enum class Target { none, vga, mono };

Target target_of(const Machine& m, uint32_t lin) {
    bool vga = lin - m.vga.window_base < m.vga.window_size;
    bool mono = hercules_decodes(m.mono, lin);
    if (vga && mono) return m.shown == Adapter::mono ? Target::mono : Target::vga;
    if (vga) return Target::vga;
    if (mono) return Target::mono;
    return Target::none;
}

}  // namespace

void display_write8(Machine& m, uint32_t lin, uint8_t value) {
    switch (target_of(m, lin)) {
    case Target::vga: vga_write_memory(m.vga, lin, value); break;
    case Target::mono: hercules_write_memory(m.mono, lin, value); break;
    case Target::none: break;
    }
}

uint8_t display_read8(Machine& m, uint32_t lin) {
    switch (target_of(m, lin)) {
    case Target::vga: return vga_read_memory(m.vga, lin);
    case Target::mono: return hercules_read_memory(m.mono, lin);
    case Target::none: break;
    }
    return 0xFF;
}

void trace_mem_write(Machine& m, uint8_t width, uint16_t segment, uint16_t offset, uint16_t value) {
    TraceEvent event;
    event.kind = TraceEvent::Kind::mem_write;
    event.width = width;
    event.segment = segment;
    event.offset = offset;
    event.value = value;
    m.trace->record(event);
}

}  // namespace pc
