// The virtual PC: one current machine, reached by the program through the
// free functions of pc/ as a real program reaches the one real PC.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include "pc/adapter_routing.h"
#include "pc/config.h"
#include "pc/dos/dos_files.h"
#include "pc/mono/hercules.h"
#include "pc/host_link.h"
#include "pc/platform/platform.h"
#include "pc/bios/keyboard.h"
#include "pc/clock/tick_clock.h"
#include "pc/trace.h"
#include "pc/vga/vga.h"

namespace pc {

// The last kind of thing the program did on the PC; a second tick-count or
// retrace read with nothing else in between is a busy-wait.
enum class Access : uint8_t { other, tick_read, retrace_read };

struct Machine {
    Machine() = default;
    // The routing points at this machine's own adapters.
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    Config config;
    // The real-mode address space; A0000h-BFFFFh go to the adapters. Zero
    // at power-on: install_machine takes the machine's storage zeroed from
    // the system, so the megabyte the program never touches costs no
    // memory (a machine made with Machine() is zeroed as a whole).
    std::array<uint8_t, 0x100000> memory;
    Vga vga;
    Hercules mono;
    // Who answers at the adapter ports and in display memory, and which
    // adapter the display shows: the one the last mode change addressed.
    AdapterRouting adapters{&vga, &mono};
    Keyboard keyboard;
    TickClock clock;
    DosFiles files;
    bool interrupts_enabled = true;
    Access last_access = Access::other;
    // Moves on with every access that may change the picture: display
    // memory and adapter port writes, and the BIOS and DOS calls that may
    // draw or set a mode. While it stands still the picture does, so a host
    // may keep the one it rendered last instead of scanning it out again.
    uint64_t picture_generation = 0;

    HostLink* host = nullptr;
    QuietTickReads quiet_tick_reads;  // what the host lets the PC answer without it
    Trace* trace = nullptr;
    // The host's files, clocks and console, stand-ins filled in; they must
    // outlive the machine's use of them (its open files are closed through
    // the files door when the next machine is installed).
    Platform platform;
};

// The current machine. Valid between install_machine and the next one.
extern Machine* current_machine;
inline Machine& machine() { return *current_machine; }

// Builds a fresh PC in its power-on state and makes it current: the start
// mode set by the PC's own BIOS (traced by no one), the clock started. The
// previous machine, and any file it still had open, is gone. A door the
// platform leaves null is taken by its stand-in (pc/platform/platform.h).
void install_machine(const Config& config, HostLink* host = nullptr, Trace* trace = nullptr,
                     const Platform& platform = {});

// DOS starting the next program of a batch on the current machine, which
// runs on as the last program left it: display mode and memory, BIOS data
// area, keyboard buffer and tick clock all carry over, as on the real PC.
// Only the command line is new; the batch echoes it on a text screen.
void start_next_program(const std::string& command_line);

// Switching a PC off: the host files it still has open are closed, then
// it is gone.
struct PowerOff {
    void operator()(Machine*) const;
};
using KeptMachine = std::unique_ptr<Machine, PowerOff>;

// Hands the current machine over, whole and running, files open: there is
// no current machine until the next install_machine. The program reaches
// only the current one; a kept machine is driven through the forms of pc/
// that take a Machine.
KeptMachine take_machine();

// PC time since power-on, in PIT clocks (real clock: host time elapsed).
// Inline: the virtual clock's answer is a field, read once per tick read.
inline uint64_t pc_time_pit(const Machine& m) {
    if (m.clock.kind == ClockKind::virtual_time) return m.clock.virtual_pit;
    return clock_pit_at(m.clock, m.platform.time->monotonic_ns());
}

// Ends the run: DOS function 4Ch throws this; the runner catches it.
struct ProgramTerminated {
    uint8_t status;
};

}  // namespace pc
