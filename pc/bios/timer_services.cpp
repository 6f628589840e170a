// INT 1Ah function 00h: the BIOS tick count.
#include "pc/memory.h"
#include "pc/service_call.h"
#include "pc/services.h"

namespace pc {

namespace {

// BIOS data area: the tick count the timer interrupt keeps, and its
// midnight flag.
constexpr uint32_t bda_tick_count = 0x46C;
constexpr uint32_t bda_midnight_flag = 0x470;

// The program reads the tick count again with nothing in between: it is
// waiting for the next tick. The virtual clock jumps there, so a wait of
// T ticks lasts exactly T ticks; under the real clock the host thread
// sleeps until it instead of spinning.
void tick_busy_wait(Machine& m) {
    uint64_t next = next_tick_boundary(m.clock, pc_time_pit(m));
    if (m.clock.kind == ClockKind::virtual_time) {
        if (next > m.clock.virtual_pit) m.clock.virtual_pit = next;
        if (m.host) m.host->time_advanced(m);
    } else {
        idle_until(m, next);
    }
}

void store_bda_ticks(Machine& m, uint32_t ticks, bool midnight) {
    for (int i = 0; i < 4; ++i) m.memory[bda_tick_count + i] = uint8_t(ticks >> (8 * i));
    m.memory[bda_midnight_flag] = midnight ? 1 : 0;
}

}  // namespace

TickCount timer_get_ticks() {
    Machine& m = machine();
    bool busy_wait = m.last_access == Access::tick_read;
    enter_service(Service::timer_get_ticks);
    if (busy_wait) tick_busy_wait(m);
    m.last_access = Access::tick_read;

    TickCount result;
    result.ticks = clock_ticks(m.clock, pc_time_pit(m));
    // The flag reports a midnight once: reading it clears it.
    result.midnight = m.clock.midnight_flag;
    m.clock.midnight_flag = false;
    store_bda_ticks(m, result.ticks, false);

    if (m.trace) {
        trace_service(m, "int1A 00 ticks -> cx:dx=" + hex4(uint16_t(result.ticks >> 16)) + ":" +
                             hex4(uint16_t(result.ticks)) + " al=" + hex2(result.midnight ? 1 : 0));
    }
    return result;
}

}  // namespace pc
