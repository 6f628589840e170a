// The trace recorder: line format, folding of runs, and what is recorded.
#include <gtest/gtest.h>

#include <sstream>

#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/services.h"

using namespace pc;

namespace {

TraceEvent port(bool out, uint8_t width, uint16_t p, uint16_t value) {
    TraceEvent e;
    e.kind = out ? TraceEvent::Kind::port_out : TraceEvent::Kind::port_in;
    e.width = width;
    e.port = p;
    e.value = value;
    return e;
}

TraceEvent mem(uint8_t width, uint16_t segment, uint16_t offset, uint16_t value) {
    TraceEvent e;
    e.kind = TraceEvent::Kind::mem_write;
    e.width = width;
    e.segment = segment;
    e.offset = offset;
    e.value = value;
    return e;
}

// Enough for events without data, such as cli and sti; a service event gets its text set
// afterwards.
TraceEvent kind(TraceEvent::Kind k) {
    TraceEvent e;
    e.kind = k;
    return e;
}

TEST(TraceFormat, OneLinePerKindOfEvent) {
    struct Case {
        TraceEvent event;
        uint32_t count;
        const char* line;
    };
    TraceEvent service = kind(TraceEvent::Kind::service);
    service.text = "int10 00 set mode al=13";
    // The width sets the digits of a value: two for 8 bits, four for 16. A port has three, so 80h
    // prints as 080, and a count is added only above 1.
    for (const Case& c :
         {Case{port(true, 8, 0x3C5, 0x11), 1, "out8 3C5 11"}, Case{port(true, 16, 0x3C4, 0x0604), 1, "out16 3C4 0604"},
          Case{port(false, 8, 0x3DA, 0x08), 1, "in8 3DA -> 08"},
          Case{port(false, 16, 0x3C4, 0x0E04), 1, "in16 3C4 -> 0E04"},
          Case{port(true, 8, 0x80, 0x0A), 1, "out8 080 0A"}, Case{mem(16, 0xA000, 0, 0), 1, "mem16 A000:0000 0000"},
          Case{mem(8, 0x0040, 0x49, 0x07), 1, "mem8 0040:0049 07"},
          Case{kind(TraceEvent::Kind::interrupts_off), 1, "cli"}, Case{kind(TraceEvent::Kind::interrupts_on), 1, "sti"},
          Case{service, 1, "int10 00 set mode al=13"}, Case{mem(8, 0xA000, 0, 0), 65536, "mem8 A000:0000 00 x65536"}}) {
        EXPECT_EQ(Trace::format(c.event, c.count), c.line);
    }
}

class TracedMachine : public ::testing::Test {
protected:
    void SetUp() override {
        Config config;
        config.clock = ClockKind::virtual_time;
        // Only the file door is given, so the console is left to the machine's default. The
        // recorder is in place from the start, which is how PowerOnLeavesNoTrace can show that
        // installing records nothing.
        install_machine(config, nullptr, &trace, Platform{&files});
    }
    void TearDown() override { close_all_files(machine().files); }
    std::string lines() {
        // The latest run is held back, since the next event might still extend it; without the
        // flush its line would be missing.
        trace.flush();
        return out.str();
    }
    MemoryFiles files;
    std::ostringstream out;
    // Declared after out, so the stream exists before the recorder is made and until after it is
    // gone.
    Trace trace{out};
};

TEST_F(TracedMachine, PowerOnLeavesNoTrace) { EXPECT_EQ(lines(), ""); }

TEST_F(TracedMachine, MemoryFillsFoldIntoOneLine) {
    // The counter is wider than an offset because a 16-bit one could never reach 0x10000 and the
    // loop would not end.
    for (uint32_t i = 0; i < 0x10000; ++i) write8(0xA000, uint16_t(i), 0);
    for (uint32_t i = 0; i < 0x10000; i += 2) write16(0xB000, uint16_t(i), 0);
    EXPECT_EQ(lines(), "mem8 A000:0000 00 x65536\nmem16 B000:0000 0000 x32768\n");
}

TEST_F(TracedMachine, RunsBreakOnAnyDifference) {
    // A memory run goes on while segment, width and value stay the same and each address follows
    // the last by the width. Port events have no address to advance: the same access repeated is
    // what folds, as the two out16 lines show.
    write8(0x40, 0x50, 0);
    write8(0x40, 0x51, 0);
    write8(0x40, 0x53, 0);   // not the next address
    write8(0x40, 0x54, 1);   // another value
    // 0055h does follow 0054h and the value is again 1, so the width alone breaks the run here.
    write16(0x40, 0x55, 1);  // another width
    write8(0x41, 0x56, 1);   // another segment
    write8(0x41, 0x56, 1);   // the same address again is no fill
    out16(0x3C4, 0x0F02);
    out16(0x3C4, 0x0F02);
    out8(0x3C4, 0x02);
    (void)in8(0x80);
    (void)in8(0x80);
    disable_interrupts();
    enable_interrupts();
    EXPECT_EQ(lines(),
              "mem8 0040:0050 00 x2\n"
              "mem8 0040:0053 00\n"
              "mem8 0040:0054 01\n"
              "mem16 0040:0055 0001\n"
              "mem8 0041:0056 01\n"
              "mem8 0041:0056 01\n"
              "out16 3C4 0F02 x2\n"
              "out8 3C4 02\n"
              "in8 080 -> FF x2\n"
              "cli\n"
              "sti\n");
}

TEST_F(TracedMachine, ServiceLinesWithRegistersAndRepeatedEndOfFileReads) {
    files.put("chunk.nfo", std::string(0x80, 'K'));

    DosResult open = dos_open_file("CHUNK.NFO", 0);
    uint8_t buffer[0x1000];
    // The file has 80h bytes and each read asks for 1000h. The first takes them all; the other
    // three return 0 and fold into x3.
    for (int i = 0; i < 4; ++i) dos_read_file(open.ax, sizeof buffer, buffer);
    dos_move_file_pointer(open.ax, 0, 0x80);
    dos_close_file(open.ax);
    // Closing the same handle again is refused with error 6, and the failed call is recorded like
    // the others.
    dos_close_file(open.ax);
    dos_open_file("NONE.FLC", 0);
    (void)timer_get_ticks();
    ::testing::internal::CaptureStdout();
    // Standard output is captured around this call to keep the escape sequence out of the test's
    // own output. The trace shows the string without its '$' and with the escape byte spelled out.
    dos_display_string("\x1B[2J$");
    ::testing::internal::GetCapturedStdout();
    // The service leaves by an exception, yet its line is in the trace, so it is recorded before
    // the throw.
    EXPECT_THROW(dos_terminate(1), ProgramTerminated);

    EXPECT_EQ(lines(),
              "int21 3D open \"CHUNK.NFO\" al=00 -> cf=0 ax=0005\n"
              "int21 3F read bx=0005 cx=1000 -> cf=0 ax=0080\n"
              "int21 3F read bx=0005 cx=1000 -> cf=0 ax=0000 x3\n"
              "int21 42 seek bx=0005 al=00 cx:dx=0000:0080 -> cf=0 dx:ax=0000:0080\n"
              "int21 3E close bx=0005 -> cf=0\n"
              "int21 3E close bx=0005 -> cf=1 ax=0006\n"
              "int21 3D open \"NONE.FLC\" al=00 -> cf=1 ax=0002\n"
              "int1A 00 ticks -> cx:dx=0000:0000 al=00\n"
              "int21 09 display \"\\x1B[2J\"\n"
              "int21 4C terminate al=01\n");
}

}  // namespace
