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

// Under the virtual clock a wait of T ticks is T + 1 tick reads, up to
// 65536 of them a frame, and the host has nothing to do at most of them.
// A host may say until when it does not need to hear of them: a tick read
// of a busy-wait that moves PC time to a boundary below that time, while no
// trace is recorded, is then answered without entering the service (no
// before_service, no time_advanced). Every other call, and the tick read
// that reaches the time, enters as always. So that the host still gets
// control every so often (a signal to act on), at most this many reads in
// a row are answered so.
struct QuietTickReads {
    uint64_t until_pit = 0;  // PC time the host needs to hear of; 0: every read
    uint32_t reads_left = 0;
};
constexpr uint32_t quiet_tick_reads_in_a_row = 1u << 16;

// Called by a host from its HostLink calls: until PC time `pit` (PIT clocks
// since power-on) it need not hear of busy-wait tick reads. Lasts until the
// host is next called; a host that never says so hears of every call.
void hear_of_tick_reads_from(Machine&, uint64_t pit);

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
