// The host's run-time controls: which keys they sit on and what they do,
// the PC clock's rate changes, pause and single step held at the program's
// service calls and the overlay kept out of the picture outputs. What the
// speed does to a pass's host time is in speed_pacing_test.cpp.
#include <gtest/gtest.h>

#include "host/session/run_title.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/entry.h"
#include "host/session/display.h"
#include "host/outputs/output_list.h"
#include "host/session/key_mapping.h"
#include "host/session/run_controls.h"
#include "host/session/run_overlay.h"
#include "host/session/run_title.h"
#include "host/session/session_host.h"
#include "pc/bios/keyboard.h"
#include "pc/machine.h"
#include "pc/platform/memory_files.h"
#include "pc/picture.h"
#include "pc/clock/tick_clock.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

namespace fs = std::filesystem;
using host::Control;

uint16_t ascii(char c) { return uint16_t(uint8_t(c)); }

// ---- keys ----

TEST(ControlKeys, OnlyTheControlKeysAreTaken) {
    struct Case {
        uint16_t key;
        std::optional<Control> control;
    };
    const Case cases[] = {
        {ascii('p'), Control::pause_toggle},
        {ascii('P'), Control::pause_toggle},
        {0x3920, Control::pause_toggle},  // Space
        {ascii('n'), Control::step},
        {ascii('.'), Control::step},
        {ascii('-'), Control::slower},
        {ascii('+'), Control::faster},
        {ascii('='), Control::faster},
        {ascii('0'), Control::normal_speed},
        {ascii('1'), Control::normal_speed},
        {ascii('o'), Control::overlay_toggle},
        {ascii('s'), Control::save_picture},
        {ascii('q'), Control::quit},
        {ascii('Q'), Control::quit},
        {0x333C, Control::previous_file},  // < (Shift and the comma key)
        {0x343E, Control::next_file},      // >
        {pc::keys::esc, std::nullopt},
        {ascii('a'), std::nullopt},
        {ascii('2'), std::nullopt},
        {0x1C0D, std::nullopt},  // Enter
        {0x3B00, std::nullopt},  // F1
        // The seek keys, as the window and the terminal type them.
        {ascii(','), Control::step_back},
        {host::bios_key_for_special(host::SpecialKey::left, false), Control::step_back},
        {host::bios_key_for_special(host::SpecialKey::right, false), Control::step},
        {host::bios_key_for_special(host::SpecialKey::up, false), Control::forward_ten},
        {host::bios_key_for_special(host::SpecialKey::down, false), Control::back_ten},
        {host::bios_key_for_special(host::SpecialKey::page_up, false), Control::pass_back},
        {host::bios_key_for_special(host::SpecialKey::page_down, false), Control::pass_forward},
        {host::bios_key_for_special(host::SpecialKey::home, false), Control::first},
        {host::bios_key_for_special(host::SpecialKey::end, false), std::nullopt},
        {0x4B34, std::nullopt},  // Shift+Left is the keypad's 4: the program's
    };
    for (const Case& c : cases) EXPECT_EQ(host::control_for_key(c.key), c.control) << std::hex << c.key;
}

// ---- the state machine ----

struct StateCase {
    const char* name;
    std::string keys;  // control keys in order; '|' is a frame end
    bool paused;
    bool step_pending;
    double speed;
    bool overlay;
    double rate;
};

class ControlStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(ControlStates, KeysLeadToState) {
    const StateCase& c = GetParam();
    host::ControlState s;
    for (char k : c.keys) {
        if (k == '|')
            s.frame_end();
        else
            s.apply(*host::control_for_key(ascii(k)));
    }
    EXPECT_EQ(s.paused, c.paused);
    EXPECT_EQ(s.step_pending, c.step_pending);
    EXPECT_DOUBLE_EQ(s.speed, c.speed);
    EXPECT_EQ(s.overlay, c.overlay);
    EXPECT_DOUBLE_EQ(s.clock_rate(), c.rate);
}

INSTANTIATE_TEST_SUITE_P(Table, ControlStates,
                         ::testing::Values(StateCase{"nothing", "", false, false, 1, false, 1},
                                           StateCase{"pause", "p", true, false, 1, false, 0},
                                           StateCase{"pause_resume", "pp", false, false, 1, false, 1},
                                           StateCase{"step_runs_until_frame_end", "pn", false, true, 1, false, 1},
                                           StateCase{"step_holds_at_frame_end", "pn|", true, false, 1, false, 0},
                                           StateCase{"two_steps", "pn|n|", true, false, 1, false, 0},
                                           StateCase{"frame_end_without_step", "|p|", true, false, 1, false, 0},
                                           StateCase{"step_while_running_stops", "n|", true, false, 1, false, 0},
                                           StateCase{"pause_cancels_step", "pnp", true, false, 1, false, 0},
                                           StateCase{"resume_during_step", "pnp|p", false, false, 1, false, 1},
                                           StateCase{"double", "+", false, false, 2, false, 2},
                                           StateCase{"double_twice", "+=", false, false, 4, false, 4},
                                           StateCase{"half", "-", false, false, 0.5, false, 0.5},
                                           StateCase{"back_to_one", "++0", false, false, 1, false, 1},
                                           StateCase{"one_also", "--1", false, false, 1, false, 1},
                                           StateCase{"fastest", "++++++++", false, false, 16, false, 16},
                                           StateCase{"slowest", "--------", false, false, 1.0 / 16, false, 1.0 / 16},
                                           StateCase{"speed_kept_while_paused", "+p", true, false, 2, false, 0},
                                           StateCase{"speed_back_after_pause", "+pp", false, false, 2, false, 2},
                                           StateCase{"overlay", "o", false, false, 1, true, 1},
                                           StateCase{"overlay_off", "oo", false, false, 1, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the clock's rate ----

constexpr int64_t second = 1000000000;

TEST(ClockRate, PcTimeStaysContinuousAndScales) {
    pc::TickClock clock;
    clock.kind = pc::ClockKind::real;
    clock.host_start_ns = clock.rate_base_ns = 5 * second;  // a fake host time line
    struct Segment {
        double rate;
        int64_t host_ns;
        uint64_t pc_pit_after;
    };
    // Each segment runs 1 s of host time at its rate, from where the last ended.
    const Segment segments[] = {
        {1, 1 * second, pc::pit_hz},
        {2, 1 * second, 3 * pc::pit_hz},
        {0, 1 * second, 3 * pc::pit_hz},  // paused: PC time stands
        {0.5, 1 * second, 3 * pc::pit_hz + pc::pit_hz / 2},
        {1, 2 * second, 5 * pc::pit_hz + pc::pit_hz / 2},
    };
    int64_t now = clock.host_start_ns;
    for (const Segment& s : segments) {
        uint64_t before = pc::clock_pit_at(clock, now);
        pc::set_clock_rate(clock, s.rate, now);
        EXPECT_EQ(pc::clock_pit_at(clock, now), before) << "no jump at the change to " << s.rate;
        now += s.host_ns;
        EXPECT_NEAR(double(pc::clock_pit_at(clock, now)), double(s.pc_pit_after), 1.0) << "rate " << s.rate;
    }
}

TEST(ClockRate, HostTimeForPcTimeIsTheFirstMomentThere) {
    for (double rate : {1.0, 2.0, 0.5, 1.0 / 16, 16.0}) {
        pc::TickClock clock;
        clock.host_start_ns = clock.rate_base_ns = 1000;
        pc::set_clock_rate(clock, 1, 1000 + second / 3);
        pc::set_clock_rate(clock, rate, 1000 + second);
        for (uint64_t pit : {pc::pit_hz + 1, 2 * pc::pit_hz + 12345, 40 * pc::pit_hz}) {
            auto at = pc::clock_host_ns_for(clock, pit);
            ASSERT_TRUE(at) << rate;
            EXPECT_GE(pc::clock_pit_at(clock, *at), pit) << rate;
            EXPECT_LT(pc::clock_pit_at(clock, *at - 3), pit) << rate;
        }
    }
    pc::TickClock stopped;
    pc::set_clock_rate(stopped, 0, 2 * second);
    EXPECT_FALSE(pc::clock_host_ns_for(stopped, pc::clock_pit_at(stopped, 2 * second) + 1));
}

TEST(ClockRate, VirtualClockIgnoresHostTime) {
    pc::TickClock clock;
    clock.kind = pc::ClockKind::virtual_time;
    clock.virtual_pit = 777;
    pc::set_clock_rate(clock, 4, 123);
    EXPECT_EQ(pc::clock_pit_at(clock, 99 * second), 777u);
}

// ---- pause, step and the overlay through the session host ----

// White on black: the overlay has two colours to draw with.
flicw::Bytes palette_flic(uint16_t frames) {
    flicw::Bytes palette;
    flicw::put16(palette, 1);  // one packet
    flicw::put8(palette, 0);   // skip none
    flicw::put8(palette, 2);   // two colours
    flicw::put(palette, {0, 0, 0, 255, 255, 255});
    flicw::FlicFile f;
    f.header.magic = flicw::flc_magic;
    f.header.speed = 55;
    f.add_frame(flicw::frame({flicw::Chunk{flicw::chunk_type::color_256, palette, std::nullopt}}));
    for (uint16_t i = 1; i < frames; ++i) f.add_frame(flicw::Frame{});
    return f.bytes();
}

// A window stand-in: types keys at chosen pump calls and notes, at every
// pump, the frame ends and PC time the session had reached.
struct ScriptedDisplay : host::Display {
    std::map<int, char> script;         // pump call (from 1) -> key
    std::map<int, std::string> bursts;  // keys typed together at a pump
    const host::SessionHost* session = nullptr;
    int pumps = 0;
    struct Seen {
        uint32_t frame_ends;
        uint64_t pit;
        bool paused;
    };
    std::vector<Seen> seen;
    pc::Picture last_shown;
    std::vector<pc::Picture> saved;
    std::vector<host::RunState> described;

    void show(const pc::Picture& picture) override { last_shown = picture; }
    void pump_input(host::InputSink& sink) override {
        ++pumps;
        seen.push_back({session->frame_ends(), pc::pc_time_pit(pc::machine()), session->controls().paused});
        if (auto it = script.find(pumps); it != script.end())
            sink.key_typed(it->second == '\x1b' ? pc::keys::esc : ascii(it->second));
        if (auto it = bursts.find(pumps); it != bursts.end()) {
            for (char k : it->second) sink.key_typed(ascii(k));
        }
    }
    void save_picture(const pc::Picture& picture) override { saved.push_back(picture); }
    void describe(const host::RunState& state) override {
        if (described.empty() || !(described.back() == state)) described.push_back(state);
    }
};

// Passes everything on to the session and counts the program's key reads.
struct CountingLink : pc::HostLink {
    host::SessionHost& session;
    int key_reads = 0;
    explicit CountingLink(host::SessionHost& s) : session(s) {}
    void before_service(pc::Machine& m, pc::Service service) override {
        if (service == pc::Service::keyboard_read) ++key_reads;
        session.before_service(m, service);
    }
    void wait_until(pc::Machine& m, uint64_t pit) override { session.wait_until(m, pit); }
    void time_advanced(pc::Machine& m) override { session.time_advanced(m); }
};

struct SessionRun {
    pc::MemoryFiles files;
    fixture::TempDir dir;  // the outputs
    host::Options options;
    ScriptedDisplay display;
    int status = -1;
    int key_reads = 0;
    std::string count = "1";
    std::optional<host::RunState> names;
    bool batch_end = false;  // what the session asked to follow the run
    long file_step = 0;
    int keys_left = 0;  // in the PC's keyboard buffer after the run

    SessionRun() {
        files.put("CHUNK.NFO", "CHUNK\r\n");
        files.put("ANIM.FLC", palette_flic(6));
        options.clock = pc::ClockKind::virtual_time;
    }
    void run(bool with_display = true) {
        host::OutputList outputs = host::make_outputs(options);
        std::string problem;
        ASSERT_TRUE(outputs.prepare(problem)) << problem;
        host::SessionHost session(options, with_display ? &display : nullptr, &outputs, nullptr);
        display.session = &session;
        if (names) session.name_the_run(*names);
        CountingLink link(session);
        status = run_program({"C:\\FLICPLAY.EXE", "ANIM.FLC", count}, fixture::virtual_clock_config(), &link, nullptr,
                             pc::Platform{&files});
        key_reads = link.key_reads;
        batch_end = session.batch_end_requested();
        file_step = session.file_step();
        keys_left = pc::machine().keyboard.count();
        EXPECT_TRUE(outputs.finish().empty());
    }
};

TEST(SessionControls, PauseHoldsTimeAndFramesAndStepGoesOneFrame) {
    SessionRun r;
    // Pump 2 is the second frame end; the hold pumps from 3 on.
    r.display.script = {{2, 'p'}, {8, 'n'}, {14, 'p'}};
    r.run();
    ASSERT_EQ(r.status, 0);
    const auto& seen = r.display.seen;
    ASSERT_GE(seen.size(), 14u);
    for (int i = 2; i < 8; ++i) {  // pumps 3..8: held
        EXPECT_TRUE(seen[i].paused) << i;
        EXPECT_EQ(seen[i].frame_ends, seen[2].frame_ends) << i;
        EXPECT_EQ(seen[i].pit, seen[2].pit) << i;
    }
    // The step let exactly one more frame end by, then held again.
    for (int i = 9; i < 14; ++i) {
        EXPECT_TRUE(seen[i].paused) << i;
        EXPECT_EQ(seen[i].frame_ends, seen[2].frame_ends + 1) << i;
        EXPECT_GT(seen[i].pit, seen[2].pit) << i;
    }
    EXPECT_FALSE(seen.back().paused);
    EXPECT_EQ(seen.back().frame_ends, 6u);
}

TEST(SessionControls, ControlKeysNeverReachThePc) {
    struct Case {
        std::map<int, char> script;
        int key_reads;
    };
    const Case cases[] = {
        {{{1, '+'}, {2, 'o'}, {3, '-'}, {4, '0'}, {5, 'o'}}, 0},
        {{{1, '='}, {2, 'a'}, {3, '1'}}, 1},  // the one key for the program gets through
    };
    for (const Case& c : cases) {
        SessionRun r;
        r.display.script = c.script;
        r.run();
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.key_reads, c.key_reads);
        EXPECT_EQ(r.display.seen.back().frame_ends, 6u) << "all frames played";
    }
}

// q, < and > end the file playing the program's own way, with one Esc
// however often they are pressed, and tell the batch what comes next; a q
// typed by --keys is only a letter for the program.
struct EndKeyCase {
    const char* name;
    std::map<int, std::string> keys;  // pump number -> keys typed together in the display
    std::vector<uint16_t> scheduled_at_start;
    uint32_t frame_ends;
    int key_reads;
    bool batch_end;
    long file_step;
};

void PrintTo(const EndKeyCase& c, std::ostream* os) { *os << c.name; }

class SessionEndKeys : public testing::TestWithParam<EndKeyCase> {};

TEST_P(SessionEndKeys, EndTheRunAsEscAndSayWhatFollows) {
    const EndKeyCase& c = GetParam();
    SessionRun r;
    r.display.bursts = c.keys;
    for (uint16_t key : c.scheduled_at_start) r.options.keys.push_back({key});
    r.run();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.display.seen.back().frame_ends, c.frame_ends);
    EXPECT_EQ(r.key_reads, c.key_reads);
    EXPECT_EQ(r.batch_end, c.batch_end);
    EXPECT_EQ(r.file_step, c.file_step);
    EXPECT_EQ(r.keys_left, 0) << "a second Esc would end the batch's next file at once";
}

INSTANTIATE_TEST_SUITE_P(Table, SessionEndKeys,
                         // The program sees the Esc at the frame end (keyboard poll) the key
                         // came in.
                         testing::Values(EndKeyCase{"nothing_plays_all", {}, {}, 6, 0, false, 1},
                                         EndKeyCase{"q_ends_run_and_batch", {{2, "q"}}, {}, 2, 1, true, 1},
                                         EndKeyCase{"q_twice_one_esc", {{2, "qq"}}, {}, 2, 1, true, 1},
                                         EndKeyCase{"next_file", {{2, ">"}}, {}, 2, 1, false, 1},
                                         EndKeyCase{"previous_file", {{3, "<"}}, {}, 3, 1, false, -1},
                                         EndKeyCase{"two_back_one_esc", {{2, "<<"}}, {}, 2, 1, false, -2},
                                         EndKeyCase{"there_and_back", {{2, "><"}}, {}, 2, 1, false, 0},
                                         EndKeyCase{"q_while_paused", {{2, "p"}, {5, "q"}}, {}, 2, 1, true, 1},
                                         EndKeyCase{"q_from_keys_is_a_letter", {}, {0x1071}, 6, 1, false, 1}),
                         [](const testing::TestParamInfo<EndKeyCase>& info) { return std::string(info.param.name); });

TEST(SessionControls, OverlayIsOnTheScreenOnly) {
    SessionRun plain, with_overlay;
    plain.options.snapshot_path = plain.dir.file("s.png").string();
    with_overlay.options.snapshot_path = with_overlay.dir.file("s.png").string();
    with_overlay.options.overlay = true;
    plain.run();
    with_overlay.run();
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string a = bytes(plain.dir.file("s.png")), b = bytes(with_overlay.dir.file("s.png"));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b) << "the snapshot does not carry the overlay";
    EXPECT_EQ(plain.display.last_shown.pixels, std::vector<uint8_t>(320 * 200, 0));
    EXPECT_NE(with_overlay.display.last_shown.pixels, plain.display.last_shown.pixels) << "the screen does";
}

// Esc typed while paused is the program's: the session lets it run on to
// read it, so a paused run ends at once (COUNT 0 plays until Esc). Were it
// held, only the p at pump 300 would let it see the Esc.
TEST(SessionControls, EscWhilePausedEndsTheRun) {
    SessionRun r;
    r.count = "0";
    r.display.script = {{3, 'p'}, {6, '\x1b'}, {300, 'p'}};
    r.run();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.key_reads, 1) << "the program read the Esc";
    ASSERT_GE(r.display.seen.size(), 6u);
    EXPECT_TRUE(r.display.seen[4].paused);
    EXPECT_LT(r.display.pumps, 20) << "the run was held past the Esc";
}

// Key s hands the display the PC's picture without the overlay, even with
// the overlay on the screen; the program never sees the key.
TEST(SessionControls, SavedPictureIsThePcsWithoutTheOverlay) {
    SessionRun r;
    r.options.overlay = true;
    r.display.script = {{3, 's'}};
    r.run();
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.key_reads, 0);
    ASSERT_EQ(r.display.saved.size(), 1u);
    EXPECT_EQ(r.display.saved[0].pixels, std::vector<uint8_t>(320 * 200, 0));
    EXPECT_NE(r.display.last_shown.pixels, r.display.saved[0].pixels) << "the screen has the overlay";
}

// What the title is told: the frame within the pass (begun again at each
// rewind) of the header's count, the pass, pause and speed.
struct DescribedCase {
    const char* name;
    std::string count;
    std::map<int, char> script;
    host::RunState last;  // of the file ANIM.FLC with 6 frames
};

class SessionDescribes : public testing::TestWithParam<DescribedCase> {};

TEST_P(SessionDescribes, FramePassAndControls) {
    SessionRun r;
    r.count = GetParam().count;
    r.display.script = GetParam().script;
    r.names = host::RunState{"ANIM.FLC", 6};
    r.run();
    ASSERT_EQ(r.status, 0);
    ASSERT_FALSE(r.display.described.empty());
    EXPECT_EQ(host::window_title(r.display.described.back()), host::window_title(GetParam().last));
    for (const host::RunState& state : r.display.described) EXPECT_LE(state.frame, 6u) << host::window_title(state);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SessionDescribes,
    testing::Values(DescribedCase{"one_pass", "1", {}, {"ANIM.FLC", 6, 0, 0, 6, 1}},
                    DescribedCase{"third_pass", "3", {}, {"ANIM.FLC", 6, 0, 0, 6, 3}},
                    DescribedCase{"faster", "1", {{2, '+'}}, {"ANIM.FLC", 6, 0, 0, 6, 1, false, 2}}),
    [](const testing::TestParamInfo<DescribedCase>& info) { return std::string(info.param.name); });

struct TitleCase {
    const char* name;
    host::RunState state;
    const char* title;
};

class WindowTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(WindowTitle, NamesFileAndState) { EXPECT_EQ(host::window_title(GetParam().state), GetParam().title); }

INSTANTIATE_TEST_SUITE_P(
    States, WindowTitle,
    testing::Values(TitleCase{"before_the_first_frame", {"anim.fli", 384}, "anim.fli"},
                    TitleCase{"folder_left_out", {"some/where/anim.fli", 384, 0, 0, 7}, "anim.fli: frame 7 of 384"},
                    TitleCase{"everything",
                              {"anim.fli", 384, 0, 0, 120, 2, true, 2},
                              "anim.fli: frame 120 of 384, pass 2, paused, x2"},
                    TitleCase{"slower_unknown_count", {"a.flc", 0, 0, 0, 3, 1, false, 0.25}, "a.flc: frame 3, x1/4"},
                    TitleCase{"in_a_batch", {"b.flc", 10, 2, 3, 4}, "b.flc (file 2 of 3): frame 4 of 10"},
                    TitleCase{"no_file", {"", 0}, "flicplay"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(Overlay, TextTellsWhatTheHostSaw) {
    EXPECT_EQ(host::overlay_text({120, 2, 364, 2, true}), "F 120 R 2 T 364 x2 PAUSED");
    EXPECT_EQ(host::overlay_text({1, 0, 5, 0.5, false}), "F 1 R 0 T 5 x1/2");
    EXPECT_EQ(host::overlay_text({12, 0, 40, 1, true, 1, 3}), "F 12 R 0 T 40 x1 file 2/3 PAUSED");
}

}  // namespace
