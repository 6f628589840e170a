// The tick reads of a frame wait that the host need not hear of: under the
// virtual clock a wait of T ticks is T + 1 reads of INT 1Ah 00h, and the
// PC answers those a host lets it answer without entering the service. The
// program must see the same counts, the BIOS data area and the clock must
// end the same, the host must still hear of the read that reaches the time
// it asked for (a key due) and get control every so often, and the slow
// samples made for this must end quickly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/entry.h"
#include "host/cli/key_schedule.h"
#include "host/outputs/output_list.h"
#include "host/session/session_host.h"
#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "pc/services.h"
#include "pc/trace.h"
#include "support/child_process.h"
#include "support/run_fixture.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "support/test_name.h"

namespace {

using namespace std::chrono_literals;

constexpr uint64_t far_off = UINT64_MAX;

// A host that, like the session, tells the PC from when on it needs to hear
// of tick reads (or never does, and hears of every one), and notes the PC
// time of every call it hears.
class DeadlineHost final : public pc::HostLink {
public:
    explicit DeadlineHost(std::optional<uint64_t> until) : until_(until) {}

    std::vector<uint64_t> entered;   // PC time on entry of each service heard
    std::vector<uint64_t> advanced;  // PC time after each move of the clock heard

    void before_service(pc::Machine& m, pc::Service) override {
        entered.push_back(pc::pc_time_pit(m));
        say(m);
    }
    void time_advanced(pc::Machine& m) override {
        advanced.push_back(pc::pc_time_pit(m));
        say(m);
    }

private:
    void say(pc::Machine& m) {
        if (until_) pc::hear_of_tick_reads_from(m, *until_);
    }
    std::optional<uint64_t> until_;
};

// What a busy-wait of `reads` tick reads leaves: every count the program
// was handed, then the BIOS data area's count and flag and the clock.
struct WaitSeen {
    std::vector<uint32_t> ticks;
    std::vector<bool> midnights;
    std::vector<uint8_t> bda;  // 46Ch-470h
    uint64_t pit = 0;
    bool operator==(const WaitSeen&) const = default;
};

struct WaitCase {
    const char* name;
    uint32_t start_ticks;
    uint32_t reads;
    std::optional<uint64_t> until;  // nullopt: the host never says
    bool traced = false;
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

WaitSeen busy_wait(const WaitCase& c, DeadlineHost& host) {
    pc::Config config;
    config.clock = pc::ClockKind::virtual_time;
    config.clock_start_given = true;
    config.clock_start_ticks = c.start_ticks;
    std::ostringstream trace_text;
    pc::Trace trace(trace_text);
    pc::install_machine(config, &host, c.traced ? &trace : nullptr);
    WaitSeen seen;
    for (uint32_t i = 0; i < c.reads; ++i) {
        const pc::TickCount t = pc::timer_get_ticks();
        seen.ticks.push_back(t.ticks);
        seen.midnights.push_back(t.midnight);
    }
    const pc::Machine& m = pc::machine();
    seen.bda.assign(m.memory.begin() + 0x46C, m.memory.begin() + 0x471);
    seen.pit = pc::pc_time_pit(m);
    pc::machine().host = nullptr;
    return seen;
}

// The first PC time at or after `until` at which the host saw the clock move.
std::optional<uint64_t> first_advance_from(const DeadlineHost& host, uint64_t until) {
    for (uint64_t pit : host.advanced)
        if (pit >= until) return pit;
    return std::nullopt;
}

class QuietTickReads : public testing::TestWithParam<WaitCase> {};

TEST_P(QuietTickReads, TheProgramSeesWhatEveryReadEnteredShows) {
    const WaitCase& c = GetParam();
    DeadlineHost every(std::nullopt), host(c.until);
    const WaitSeen reference = busy_wait(c, every);
    const WaitSeen seen = busy_wait(c, host);
    EXPECT_EQ(seen, reference);
    ASSERT_EQ(every.entered.size(), c.reads);
    if (!c.until || c.traced) {
        EXPECT_EQ(host.entered.size(), c.reads) << "every read is heard";
    } else {
        // Before the deadline the host hears of the first read and of one
        // after each run of quiet ones.
        const auto before =
            std::count_if(host.entered.begin(), host.entered.end(), [&](uint64_t pit) { return pit < *c.until; });
        EXPECT_LE(uint64_t(before), 1 + c.reads / pc::quiet_tick_reads_in_a_row);
        // The read that reaches the deadline is heard, at the very boundary
        // at which a host hearing every read sees it.
        EXPECT_EQ(first_advance_from(host, *c.until), first_advance_from(every, *c.until));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, QuietTickReads,
                         testing::Values(WaitCase{"host_never_says", 0, 70000, std::nullopt},
                                         WaitCase{"deadline_far_off", 0x1234, 70000, far_off},
                                         WaitCase{"deadline_between_two_ticks", 0, 70000,
                                                  40000 * pc::pit_per_tick + 1234},
                                         WaitCase{"deadline_on_a_tick_boundary", 0, 70000, 40000 * pc::pit_per_tick},
                                         // The count wraps at 1800B0h and reports the midnight once.
                                         WaitCase{"across_midnight", pc::ticks_per_day - 30000, 70000, far_off},
                                         WaitCase{"across_midnight_deadline_after_it", pc::ticks_per_day - 30000, 70000,
                                                  50000 * pc::pit_per_tick},
                                         WaitCase{"traced", 0, 20000, far_off, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// With nothing due the host still gets control every so many reads, so
// that it can act on a signal during the longest wait.
TEST(QuietTickReadsInARow, AreBoundedSoTheHostGetsControl) {
    const uint32_t reads = 3 * pc::quiet_tick_reads_in_a_row + 100;
    DeadlineHost host(far_off);
    busy_wait(WaitCase{"long", 0, reads, far_off}, host);
    ASSERT_GE(host.entered.size(), 4u);
    for (size_t i = 1; i < host.entered.size(); ++i) {
        const uint64_t ticks_between = (host.entered[i] - host.entered[i - 1]) / pc::pit_per_tick;
        EXPECT_LE(ticks_between, uint64_t(pc::quiet_tick_reads_in_a_row) + 1) << i;
    }
}

// ---- the session ----

// Passes every call on to the session and notes when keys reach the PC's
// keyboard buffer and when frames end. Asked to, it takes back the
// session's leave after each call, so that the PC enters every read.
class WatchingLink final : public pc::HostLink {
public:
    WatchingLink(host::SessionHost& session, bool hear_every_read)
        : session_(session), hear_every_read_(hear_every_read) {}

    std::vector<std::pair<uint64_t, uint16_t>> keys_typed;  // PC time, key
    std::vector<uint64_t> frame_ends;
    uint64_t calls_heard = 0;

    void before_service(pc::Machine& m, pc::Service service) override {
        ++calls_heard;
        if (service == pc::Service::keyboard_check) frame_ends.push_back(pc::pc_time_pit(m));
        session_.before_service(m, service);
        after(m);
    }
    void wait_until(pc::Machine& m, uint64_t pit) override { session_.wait_until(m, pit); }
    void time_advanced(pc::Machine& m) override {
        session_.time_advanced(m);
        after(m);
    }

private:
    void after(pc::Machine& m) {
        for (; tail_ != m.keyboard.tail; tail_ = uint8_t((tail_ + 1) % m.keyboard.ring.size()))
            keys_typed.emplace_back(pc::pc_time_pit(m), m.keyboard.ring[tail_]);
        if (hear_every_read_) pc::hear_of_tick_reads_from(m, 0);
    }
    host::SessionHost& session_;
    const bool hear_every_read_;
    uint8_t tail_ = 0;  // where the keyboard's tail stood when last looked at
};

struct SessionSeen {
    int status = -1;
    std::vector<std::pair<uint64_t, uint16_t>> keys_typed;
    std::vector<uint64_t> frame_ends;
    uint64_t calls_heard = 0;
};

SessionSeen run_session(const std::string& keys, bool hear_every_read) {
    pc::MemoryFiles files;
    files.put("CHUNK.NFO", "CHUNK\r\n");
    files.put("ANIM.FLC",
              fixture::read_file(std::string(FLICPLAY_TEST_DATA) + "/frames_of_65535_ticks_slow_virtual_wait.flc"));
    host::Options options;
    options.clock = pc::ClockKind::virtual_time;
    options.keys = host::parse_key_list(keys);
    host::OutputList outputs;
    host::SessionHost session(options, nullptr, &outputs, nullptr);
    WatchingLink link(session, hear_every_read);
    SessionSeen seen;
    seen.status = run_program({"C:\\FLICPLAY.EXE", "ANIM.FLC", "1"}, fixture::virtual_clock_config(), &link, nullptr,
                              pc::Platform{&files});
    seen.keys_typed = link.keys_typed;
    seen.frame_ends = link.frame_ends;
    seen.calls_heard = link.calls_heard;
    return seen;
}

// Keys due at PC times in the middle of frame waits of 65535 ticks reach
// the buffer at the same tick, the program sees them at the same frame
// end (the Esc ends it), with a small part of the calls heard.
TEST(SessionTickReads, KeysDueInAWaitAreTypedAtTheirTick) {
    const std::string keys = "a@100t,b@4000s,c@70000t,esc@100000t";
    const SessionSeen every = run_session(keys, true);
    const SessionSeen quiet = run_session(keys, false);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.status, every.status);
    ASSERT_EQ(every.keys_typed.size(), 4u);
    EXPECT_EQ(every.keys_typed[0].first, 100 * pc::pit_per_tick) << "at the boundary of tick 100 from the start";
    EXPECT_EQ(quiet.keys_typed, every.keys_typed);
    EXPECT_EQ(quiet.frame_ends, every.frame_ends);
    // One key is taken per frame end: a at the 2nd, c and b at the 3rd and
    // 4th, the Esc at the 5th.
    EXPECT_EQ(every.frame_ends.size(), 5u);
    EXPECT_LT(quiet.calls_heard * 100, every.calls_heard);
}

// ---- the slow samples ----

struct Finished {
    bool ended = false;
    int status = -1;
};

Finished run_flicplay(const std::filesystem::path& dir, std::vector<std::string> args,
                      std::optional<int> signal_after_start = std::nullopt) {
    fixture::ChildSetup setup;
    setup.args = std::move(args);
    setup.dir = dir;
    fixture::Child child(setup);
    if (signal_after_start) {
        std::this_thread::sleep_for(300ms);
        child.send(*signal_after_start);
    }
    Finished f;
    // Far above the seconds these take, even in a sanitizer build: only a
    // run that does not end comes near it.
    f.ended = child.wait(250s);
    if (f.ended) f.status = child.exit_status();
    return f;
}

class SlowVirtualSample : public testing::TestWithParam<std::string> {};

// Frames of 65535 ticks each under the virtual clock: a pass of 1000 took
// 6-8 s and one of 65536 frames 610 s while every read entered the service.
TEST_P(SlowVirtualSample, PlaysToItsEndWithStatusZero) {
    FLICPLAY_NEED_SAMPLES();
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    const Finished run = run_flicplay(dir.path(), {"--display=none", "--clock=virtual", "--quiet",
                                                   fixture::shared_samples_dir() + "/" + GetParam(), "1"});
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Shared, SlowVirtualSample,
                         testing::Values("slow/slowvirt_1000.flc", "slow/slowvirt_65536.flc"),
                         [](const auto& info) { return fixture::test_name(info.param); });

// With COUNT 0 a run of such frames goes on until Esc; a signal still
// reaches the host during the waits.
TEST(SlowVirtualWait, EndsOnASignal) {
    struct Case {
        int signal;
        int status;
    };
    for (const Case c : {Case{SIGINT, 0}, Case{SIGTERM, 128 + SIGTERM}}) {
        fixture::TempDir dir;
        dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
        const Finished run =
            run_flicplay(dir.path(),
                         {"--display=none", "--clock=virtual", "--quiet",
                          std::string(FLICPLAY_TEST_DATA) + "/frames_of_65535_ticks_slow_virtual_wait.flc", "0"},
                         c.signal);
        ASSERT_TRUE(run.ended) << c.signal;
        EXPECT_EQ(run.status, c.status) << c.signal;
    }
}

}  // namespace
