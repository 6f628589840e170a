// What the virtual PC asks of the host that runs it. The PC calls these
// inside its service calls and waits; it knows nothing else of the host.
#pragma once
#include <cstdint>
#include <optional>

namespace pc {

struct Machine;

// The services and accesses a host may watch. Only what the program itself
// does on the PC is reported, never the BIOS's own internal work.
enum class Service : uint8_t {
    dos_open,
    dos_read,
    dos_seek,
    dos_close,
    dos_display_string,
    dos_terminate,
    video_set_mode,
    video_get_cursor,
    video_get_mode,
    video_set_palette_registers,
    video_toggle_blink,
    keyboard_check,
    keyboard_read,
    timer_get_ticks,
};

class HostLink {
public:
    virtual ~HostLink() = default;

    // Called on entry to every service call, before it is answered: the host
    // may hand over keys, show the picture, or take a snapshot here. It may
    // also end the run at once by throwing.
    virtual void before_service(Machine&, Service) {}

    // The program is busy-waiting (on the tick count or the retrace bit);
    // under the real clock the PC sleeps until `pit_time` (PC time in PIT
    // clocks, 1193182 per second). A host may show pictures meanwhile; it
    // must return no later than the deadline, or at once if it has nothing
    // better to do than sleep itself. Whatever time is left when it returns
    // the PC sleeps itself. The default sleeps until the deadline.
    virtual void wait_until(Machine&, uint64_t pit_time);

    // The virtual clock moved on (virtual clock: to a tick boundary).
    virtual void time_advanced(Machine&) {}
};

// Host nanoseconds from now until PC time reaches `pit_time` at the clock's
// present rate (0 when it has); nullopt when the clock is virtual or
// stopped, as PC time then never gets there by itself.
std::optional<int64_t> host_ns_until(const Machine&, uint64_t pit_time);

// Sleeps the host thread until PC time `pit_time` (real clock); returns at
// once when that time has passed or the clock is virtual.
void host_sleep_until(const Machine&, uint64_t pit_time);

// A busy-wait of the program under the real clock: the host may use the
// time until `pit_time`, then the PC sleeps whatever is left of it.
void idle_until(Machine&, uint64_t pit_time);

}  // namespace pc
