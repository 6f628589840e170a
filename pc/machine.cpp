#include "pc/machine.h"

#include <cstdlib>
#include <new>

#include "pc/dos/console.h"
#include "pc/bios/rom_font.h"
#include "pc/bios/video_bios.h"

namespace pc {

Machine* current_machine = nullptr;

namespace {

// BIOS data area fields the power-on self test fills in that a program may
// look at; the video fields are the mode set's.
void fill_bios_data_area(Machine& m) {
    auto word = [&](uint32_t at, uint16_t value) {
        m.memory[at] = uint8_t(value);
        m.memory[at + 1] = uint8_t(value >> 8);
    };
    word(0x413, 640);     // conventional memory in KiB
    word(0x41A, 0x001E);  // keyboard buffer head, tail: empty
    word(0x41C, 0x001E);
    word(0x480, 0x001E);  // keyboard buffer start and end
    word(0x482, 0x003E);
    uint32_t ticks = clock_ticks(m.clock, 0);
    word(0x46C, uint16_t(ticks));
    word(0x46E, uint16_t(ticks >> 16));
}

}  // namespace

void PowerOff::operator()(Machine* m) const {
    close_all_files(m->files);
    m->~Machine();
    std::free(m);
}

KeptMachine take_machine() {
    KeptMachine kept(current_machine);
    current_machine = nullptr;
    return kept;
}

void install_machine(const Config& config, HostLink* host, Trace* trace, const Platform& platform) {
    // The previous run's PC goes first: its open files with it.
    take_machine().reset();
    // Storage of zeros, from pages the system hands over untouched; the
    // members with initialisers set themselves, RAM stays as it came.
    void* storage = std::calloc(1, sizeof(Machine));
    if (!storage) throw std::bad_alloc();
    auto* m = new (storage) Machine;
    m->config = config;
    m->platform = with_stand_ins(platform);
    m->files.host = m->platform.files;
    current_machine = m;

    start_clock(m->clock, config, *m->platform.time);
    fill_bios_data_area(*m);
    vga_reset(m->vga);
    hercules_reset(m->mono);
    install_rom_font(*m);
    // The BIOS's own start-up work is not the program's doing: no host
    // hears of it and no trace records it (both are attached last).
    bios_power_on_mode_set(*m, config.start_mode);
    console_power_on_text(*m);  // the prompt the program was started from

    m->last_access = Access::other;
    m->interrupts_enabled = true;
    m->host = host;
    m->trace = trace;
}

void start_next_program(const std::string& command_line) {
    Machine& m = machine();
    m.config.command_line = command_line;
    console_next_command_text(m);  // COMMAND.COM's work, not the program's
    m.last_access = Access::other;
    ++m.picture_generation;
}

}  // namespace pc
