// The port bus and the display-memory decode: which adapter answers where.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"
#include "support/shown_adapter.h"

using namespace pc;

namespace {

struct WaitHost : HostLink {
    std::vector<uint64_t> deadlines;
    void wait_until(Machine&, uint64_t pit_time) override { deadlines.push_back(pit_time); }
};

void power_on(ClockKind clock, HostLink* host = nullptr) {
    Config config;
    config.clock = clock;
    config.start_mode = 0x03;  // colour text: the VGA's window is B8000h-BFFFFh
    install_machine(config, host);
}

TEST(PortBus, UnclaimedPortsReadFFAndIgnoreWrites) {
    power_on(ClockKind::virtual_time);
    for (uint16_t port :
         {uint16_t(0x080), uint16_t(0x2F8), uint16_t(0x3B9), uint16_t(0x3D0), uint16_t(0x3B4 + 0x100)}) {
        out8(port, 0x12);
        EXPECT_EQ(in8(port), 0xFF) << std::hex << port;
        EXPECT_EQ(port_peek8(machine(), port), 0xFF) << std::hex << port;
    }
}

TEST(PortBus, WordAccessIsIndexThenData) {
    power_on(ClockKind::virtual_time);
    out16(0x3C4, 0x0F02);  // sequencer map mask := 0Fh
    EXPECT_EQ(machine().vga.seq[2], 0x0F);
    EXPECT_EQ(in16(0x3C4), 0x0F02);
    out16(0x3B2, 0x2D01);  // the mono 6845 through its alias ports
    EXPECT_EQ(machine().mono.crtc[1], 0x2D);
}

TEST(DisplayMemory, EachAddressReachesTheAdapterThatDecodesIt) {
    power_on(ClockKind::virtual_time);
    Machine& m = machine();

    write8(0xA000, 0x0000, 0x11);  // nobody decodes A0000h in a text mode
    EXPECT_EQ(read8(0xA000, 0x0000), 0xFF);
    write8(0xB000, 0x0010, 0x22);  // mono page 0
    EXPECT_EQ(m.mono.memory[0x0010], 0x22);
    write8(0xB800, 0x0020, 0x33);  // the VGA's text page
    EXPECT_EQ(read8(0xB800, 0x0020), 0x33);
    EXPECT_EQ(m.mono.memory[0x8020], 0x00);

    out8(0x3BF, 0x03);             // mono page 1 mapped: both decode B8000h,
    write8(0xB800, 0x0040, 0x44);  // the VGA is on display and answers
    EXPECT_EQ(read8(0xB800, 0x0040), 0x44);
    EXPECT_EQ(m.mono.memory[0x8040], 0x00);

    out8(0x3B8, 0x0A);  // the mono adapter's mode change: it is shown now
    EXPECT_EQ(shown_adapter(m), "mono");
    write8(0xB800, 0x0040, 0x55);
    EXPECT_EQ(m.mono.memory[0x8040], 0x55);
    EXPECT_EQ(read8(0xB800, 0x0040), 0x55);
}

// "Wait until 3DAh bit 3 is 1" ends on either clock; under the real clock a
// repeated poll lets the host sleep until just before the retrace edge.
class RetracePoll : public ::testing::TestWithParam<ClockKind> {};

TEST_P(RetracePoll, WaitForRetraceEnds) {
    WaitHost host;
    power_on(GetParam(), &host);
    int polls = 0;
    while (!(in8(0x3DA) & 0x08) && polls < 1000000) ++polls;
    EXPECT_LT(polls, 1000000);
    if (GetParam() == ClockKind::virtual_time) {
        EXPECT_EQ(polls, 0);
        EXPECT_TRUE(host.deadlines.empty());
    } else {
        for (uint64_t deadline : host.deadlines) EXPECT_GT(deadline, 0u);
        EXPECT_LE(host.deadlines.size(), 4u);  // a sleep per edge, not per poll
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, RetracePoll, ::testing::Values(ClockKind::virtual_time, ClockKind::real),
                         [](const auto& info) { return info.param == ClockKind::real ? "real" : "virtual"; });

}  // namespace
