// The BIOS tick count (INT 1Ah 00h) on the virtual and the real clock.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"
#include "pc/services.h"

using namespace pc;

namespace {

struct ClockHost : HostLink {
    int advances = 0;
    std::vector<uint64_t> deadlines;
    void time_advanced(Machine&) override { ++advances; }
    void wait_until(Machine&, uint64_t pit_time) override { deadlines.push_back(pit_time); }
};

Config virtual_clock(uint32_t start_ticks) {
    Config config;
    config.clock = ClockKind::virtual_time;
    config.clock_start_ticks = start_ticks;
    config.clock_start_given = true;
    return config;
}

// The player's frame wait: the low 16 bits of the count, compared without sign.
int frame_wait(uint16_t ticks) {
    int reads = 1;
    auto start = uint16_t(timer_get_ticks().ticks);
    while (uint16_t(uint16_t(timer_get_ticks().ticks) - start) < ticks) ++reads;
    return reads + 1;
}

class FrameWaitTest : public ::testing::TestWithParam<uint16_t> {};

TEST_P(FrameWaitTest, VirtualWaitLastsExactlyItsTicks) {
    ClockHost host;
    install_machine(virtual_clock(0x1234), &host);
    uint16_t ticks = GetParam();
    int reads = frame_wait(ticks);
    EXPECT_EQ(pc_time_pit(machine()), uint64_t(ticks) * pit_per_tick);
    EXPECT_EQ(reads, ticks + 1);
    EXPECT_EQ(host.advances, ticks);
    EXPECT_TRUE(host.deadlines.empty());
    EXPECT_EQ(timer_get_ticks().ticks, 0x1234u + ticks + 1);  // still busy-waiting: one more
}

INSTANTIATE_TEST_SUITE_P(Ticks, FrameWaitTest, ::testing::Values(1, 2, 18, 1000),
                         [](const auto& info) { return std::to_string(info.param) + "_ticks"; });

TEST(VirtualClock, AnythingBetweenTwoReadsIsNoBusyWait) {
    install_machine(virtual_clock(500));
    struct Step {
        const char* label;
        void (*between)();
    };
    for (Step step : {Step{"port out", [] { out8(0x80, 0); }}, Step{"port in", [] { (void)in8(0x80); }},
                      Step{"service", [] { (void)keyboard_check(); }}, Step{"cli", [] { disable_interrupts(); }}}) {
        out8(0x80, 0);  // ends the busy-wait of the step before
        uint32_t before = timer_get_ticks().ticks;
        step.between();
        EXPECT_EQ(timer_get_ticks().ticks, before) << step.label;
    }
    EXPECT_EQ(pc_time_pit(machine()), 0u);  // time stood still throughout
}

TEST(VirtualClock, WrapsAtMidnightAndReportsItOnce) {
    install_machine(virtual_clock(0x1800AF));
    struct Expect {
        uint32_t ticks;
        bool midnight;
    };
    for (Expect e : {Expect{0x1800AF, false}, Expect{0, true}, Expect{1, false}, Expect{2, false}}) {
        TickCount t = timer_get_ticks();
        EXPECT_EQ(t.ticks, e.ticks);
        EXPECT_EQ(t.midnight, e.midnight) << e.ticks;
        // The BIOS data area keeps the same count.
        EXPECT_EQ(uint32_t(read16(0x40, 0x6C) | read16(0x40, 0x6E) << 16), e.ticks);
    }
}

TEST(VirtualClock, StartBeyondADayWraps) {
    install_machine(virtual_clock(0x1800B0 + 7));
    EXPECT_EQ(timer_get_ticks().ticks, 7u);
}

TEST(RealClock, BusyWaitSleepsUntilTheNextTick) {
    ClockHost host;  // returns at once; the PC then sleeps itself
    Config config;
    config.clock = ClockKind::real;
    config.clock_start_ticks = 100;
    config.clock_start_given = true;
    install_machine(config, &host);

    uint32_t first = timer_get_ticks().ticks;
    uint64_t after_first = pc_time_pit(machine());
    EXPECT_TRUE(host.deadlines.empty());
    uint32_t second = timer_get_ticks().ticks;
    ASSERT_EQ(host.deadlines.size(), 1u);
    EXPECT_EQ(host.deadlines[0] % pit_per_tick, 0u);  // power-on was on a tick boundary
    EXPECT_GT(host.deadlines[0], after_first);
    EXPECT_LE(host.deadlines[0], pc_time_pit(machine()));
    EXPECT_GT(second, first);
    EXPECT_EQ(host.advances, 0);
}

}  // namespace

// A host that catches a run up at decoding speed turns the real clock
// virtual and back: PC time goes on from where it stood each way, and the
// real clock runs on from there at its rate.
TEST(ClockSwitch, PcTimeGoesOnAcrossBothSwitches) {
    TickClock clock;
    clock.kind = ClockKind::real;
    clock.rate_base_ns = 1'000'000'000;
    const int64_t second = 1'000'000'000;
    const uint64_t at_two_seconds = clock_pit_at(clock, 3 * second);
    ASSERT_EQ(at_two_seconds, 2 * pit_hz);

    switch_clock_kind(clock, ClockKind::virtual_time, 3 * second);
    EXPECT_EQ(clock_pit_at(clock, 50 * second), at_two_seconds);  // host time no longer moves it
    clock.virtual_pit += 10 * pit_hz;                             // the catch-up's waits

    switch_clock_kind(clock, ClockKind::real, 60 * second);
    EXPECT_EQ(clock_pit_at(clock, 60 * second), 12 * pit_hz);
    EXPECT_EQ(clock_pit_at(clock, 61 * second), 13 * pit_hz);
    set_clock_rate(clock, 2.0, 61 * second);
    EXPECT_EQ(clock_pit_at(clock, 62 * second), 15 * pit_hz);
}
