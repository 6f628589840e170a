// The I/O port bus. The VGA answers at 3C0h-3CFh and at its CRTC and input
// status ports (3D4h/3D5h/3DAh with colour I/O addressing, 3B4h/3B5h/3BAh
// with mono); the monochrome adapter owns 3B0h-3B8h, 3BAh and 3BFh. Where
// both answer (a VGA switched to mono I/O addressing), the adapter on
// display does and the other does not see the access; a real PC with both
// would have them fight over the bus. Nothing else answers: reads give FFh
// (an undriven bus), writes are lost.
#include "pc/ports.h"

#include "pc/vga/vga.h"

namespace pc {

namespace {

enum class PortOwner { none, vga, mono };

bool mono_claims_port(uint16_t port) { return (port >= 0x3B0 && port <= 0x3B8) || port == 0x3BA || port == 0x3BF; }

PortOwner owner_of(const Machine& m, uint16_t port) {
    bool vga = vga_claims_port(m.vga, port);
    bool mono = mono_claims_port(port);
    if (vga && mono) return m.shown == Adapter::mono ? PortOwner::mono : PortOwner::vga;
    if (vga) return PortOwner::vga;
    if (mono) return PortOwner::mono;
    return PortOwner::none;
}

// The VGA's input status 1, where the program polls for retrace.
bool is_retrace_poll(const Machine& m, uint16_t port) {
    return (port == 0x3DA || port == 0x3BA) && owner_of(m, port) == PortOwner::vga;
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
void retrace_busy_wait(Machine& m) {
    if (m.clock.kind != ClockKind::real) return;
    uint64_t now = pc_time_pit(m);
    uint64_t edge = vga_next_retrace_edge(m, now);
    // PC time runs `rate` times as fast as host time.
    const auto margin = uint64_t(double(retrace_wake_margin_pit) * m.clock.rate);
    if (edge > now + margin) idle_until(m, edge - margin);
}

}  // namespace

void port_write8(Machine& m, uint16_t port, uint8_t value) {
    ++m.picture_generation;
    switch (owner_of(m, port)) {
    case PortOwner::vga: vga_write_port(m.vga, port, value); break;
    case PortOwner::mono: hercules_write_port(m, port, value); break;
    case PortOwner::none: break;
    }
}

uint8_t port_read8(Machine& m, uint16_t port) {
    switch (owner_of(m, port)) {
    case PortOwner::vga: return vga_read_port(m, port);
    case PortOwner::mono: return hercules_read_port(m, port);
    case PortOwner::none: break;
    }
    return 0xFF;
}

uint8_t port_peek8(const Machine& m, uint16_t port) {
    switch (owner_of(m, port)) {
    case PortOwner::vga: return vga_peek_port(m, port);
    case PortOwner::mono: return hercules_peek_port(m, port);
    case PortOwner::none: break;
    }
    return 0xFF;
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
    bool poll = is_retrace_poll(m, port);
    if (poll && m.last_access == Access::retrace_read) retrace_busy_wait(m);
    uint8_t value = port_read8(m, port);
    m.last_access = poll ? Access::retrace_read : Access::other;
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
