// Display memory, A0000h-BFFFFh, as the adapters decode it: the VGA the
// window its graphics controller's memory map selects (GC 06h bits 2-3:
// A0000h-BFFFFh, A0000h-AFFFFh, B0000h-B7FFFh or B8000h-BFFFFh), the mono
// adapter B0000h-B7FFFh always and B8000h-BFFFFh only while its
// configuration switch (3BFh bit 1) maps page 1. The adapter routing names
// the one that answers each page: where both decode, the one on display.
// Where neither decodes, writes are lost and reads give FFh.
#include "pc/memory.h"

namespace pc {

void display_write8(Machine& m, uint32_t lin, uint8_t value) {
    if (Adapter* owner = m.adapters.memory_owner(lin)) owner->write_memory(lin, value);
}

uint8_t display_read8(Machine& m, uint32_t lin) {
    Adapter* owner = m.adapters.memory_owner(lin);
    return owner ? owner->read_memory(lin) : 0xFF;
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
