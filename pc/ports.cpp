// The I/O port bus. The adapters answer at the ports they claim (the
// VGA's 3C0h-3CFh and its CRTC and input status 1 where its I/O address
// select puts them; the monochrome card's 3B0h-3B8h, 3BAh and 3BFh), as
// the adapter routing has it: where two claim a port, the one on display
// answers. Nothing else answers: reads give FFh (an undriven bus), writes
// are lost.
#include "pc/ports.h"

namespace pc {

namespace {

// The adapter answering at `port` where that is its retrace status, so
// that reading it again and again is a program waiting for the beam; null
// for any other port.
const Adapter* retrace_status_owner(const Machine& m, uint16_t port) {
    const Adapter* owner = m.adapters.port_owner(port);
    return owner && owner->is_retrace_status_port(port) ? owner : nullptr;
}

// Wake this long (of host time) before a retrace edge and let the
// program's own polling find it: a sleep on a virtual machine's host
// overshoots by 50 to 150 microseconds as a rule, and vertical retrace lasts
// only about 64 of them in the 400-line modes (8 at eight times the speed).
// Missing one costs the program a refresh (14 ms of PC time), which the
// tick wait that follows usually absorbs; a longer margin costs host CPU on
// every palette change.
constexpr uint64_t retrace_wake_margin_pit = 477;  // about 400 microseconds at x1

// The program polls input status 1 again with nothing in between: it waits
// for the retrace to begin or end. Under the real clock the host thread
// sleeps until just before the next edge; under the virtual clock the VGA
// shows the change at the next poll itself.
void retrace_busy_wait(Machine& m, const Adapter& polled) {
    if (m.clock.kind != ClockKind::real) return;
    uint64_t now = pc_time_pit(m);
    uint64_t edge = polled.next_retrace_edge(now);
    // PC time runs `rate` times as fast as host time.
    const auto margin = uint64_t(double(retrace_wake_margin_pit) * m.clock.rate);
    if (edge > now + margin) idle_until(m, edge - margin);
}

}  // namespace

void port_write8(Machine& m, uint16_t port, uint8_t value) {
    ++m.picture_generation;
    Adapter* owner = m.adapters.port_owner(port);
    if (!owner) return;
    switch (owner->write_port(port, value)) {
    case PortWriteEffect::registers_only: break;
    case PortWriteEffect::decoding_changed: m.adapters.rebuild(); break;
    case PortWriteEffect::mode_change: m.adapters.show(*owner); break;
    }
}

uint8_t port_read8(Machine& m, uint16_t port) {
    Adapter* owner = m.adapters.port_owner(port);
    return owner ? owner->read_port(m, port) : 0xFF;
}

uint8_t port_peek8(const Machine& m, uint16_t port) {
    const Adapter* owner = m.adapters.port_owner(port);
    return owner ? owner->peek_port(m, port) : 0xFF;
}

void trace_port(Machine& m, bool out, uint8_t width, uint16_t port, uint16_t value) {
    TraceEvent event;
    event.kind = out ? TraceEvent::Kind::port_out : TraceEvent::Kind::port_in;
    event.width = width;
    event.port = port;
    event.value = value;
    m.trace->record(event);
}

// The read comes before the access is marked: the VGA tells a first poll
// from a repeated one by what the access before it was.
uint8_t in8(uint16_t port) {
    Machine& m = machine();
    const Adapter* polled = retrace_status_owner(m, port);
    if (polled && m.last_access == Access::retrace_read) retrace_busy_wait(m, *polled);
    uint8_t value = port_read8(m, port);
    m.last_access = polled ? Access::retrace_read : Access::other;
    if (m.trace) trace_port(m, false, 8, port, value);
    return value;
}

uint16_t in16(uint16_t port) {
    Machine& m = machine();
    m.last_access = Access::other;
    uint8_t low = port_read8(m, port);
    uint8_t high = port_read8(m, uint16_t(port + 1));
    auto value = uint16_t(low | (high << 8));
    if (m.trace) trace_port(m, false, 16, port, value);
    return value;
}

namespace {
void set_interrupts(bool enabled) {
    Machine& m = machine();
    m.last_access = Access::other;
    m.interrupts_enabled = enabled;
    if (m.trace) {
        TraceEvent event;
        event.kind = enabled ? TraceEvent::Kind::interrupts_on : TraceEvent::Kind::interrupts_off;
        m.trace->record(event);
    }
}
}  // namespace

void disable_interrupts() { set_interrupts(false); }
void enable_interrupts() { set_interrupts(true); }

}  // namespace pc
