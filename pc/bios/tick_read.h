// INT 1Ah function 00h, the BIOS tick count, as the program calls it.
// Under the virtual clock a frame wait reads it once per tick, up to 65536
// times a frame: the read that no one needs to hear of (no trace recorded,
// the host's QuietTickReads, pc/host_link.h) is answered here, inline in
// the program's loop, and every other one enters the service
// (timer_services.cpp). Both leave the PC as the service leaves it.
#pragma once
#include <cstdint>
#include "pc/machine.h"
#include "pc/services.h"

namespace pc {

// BIOS data area: the tick count the timer interrupt keeps, and its
// midnight flag.
constexpr uint32_t bda_tick_count = 0x46C;
constexpr uint32_t bda_midnight_flag = 0x470;

// The count at the present PC time as the BIOS hands it over: the midnight
// flag is reported once (reading it clears it), and the BIOS data area
// holds the count.
inline TickCount answer_tick_read(Machine& m) {
    TickCount result;
    result.ticks = clock_ticks(m.clock, pc_time_pit(m));
    result.midnight = m.clock.midnight_flag;
    m.clock.midnight_flag = false;
    for (int i = 0; i < 4; ++i) m.memory[bda_tick_count + i] = uint8_t(result.ticks >> (8 * i));
    m.memory[bda_midnight_flag] = 0;
    return result;
}

// A busy-wait's read (the program read the count again with nothing in
// between) that no one needs to see: no trace is recorded, and the virtual
// clock's next tick boundary, where the read moves PC time, lies before the
// time the host asked to hear of. Moves the clock there; false when the
// read must enter the service instead.
inline bool quiet_tick_read(Machine& m) {
    QuietTickReads& quiet = m.quiet_tick_reads;
    if (m.trace || m.clock.kind != ClockKind::virtual_time || quiet.reads_left == 0) return false;
    const uint64_t next = next_tick_boundary(m.clock, m.clock.virtual_pit);
    if (next >= quiet.until_pit) return false;
    --quiet.reads_left;
    m.clock.virtual_pit = next;
    return true;
}

// The read as a service: entered (the host hears of it), the busy-wait's
// move of the clock, the trace line.
TickCount entered_tick_read(Machine& m, bool busy_wait);

inline TickCount timer_get_ticks() {
    Machine& m = machine();
    const bool busy_wait = m.last_access == Access::tick_read;
    if (busy_wait && quiet_tick_read(m)) return answer_tick_read(m);
    return entered_tick_read(m, busy_wait);
}

}  // namespace pc
