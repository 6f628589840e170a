// INT 1Ah function 00h: the BIOS tick count, when the host hears of it.
#include "pc/bios/tick_read.h"
#include "pc/service_call.h"

namespace pc {

namespace {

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

}  // namespace

TickCount entered_tick_read(Machine& m, bool busy_wait) {
    enter_service(Service::timer_get_ticks);
    if (busy_wait) tick_busy_wait(m);
    m.last_access = Access::tick_read;
    const TickCount result = answer_tick_read(m);
    if (m.trace) {
        trace_service(m, "int1A 00 ticks -> cx:dx=" + hex4(uint16_t(result.ticks >> 16)) + ":" +
                             hex4(uint16_t(result.ticks)) + " al=" + hex2(result.midnight ? 1 : 0));
    }
    return result;
}

}  // namespace pc
