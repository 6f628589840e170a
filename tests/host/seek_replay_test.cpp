// Seeking by replay: wherever a seek lands, the picture is the one an
// uninterrupted run showed at that frame end, as --frames wrote it
// (indices and palette), and the run goes on from there. Driven through
// the session as a front end drives it: keys typed at holds, pictures
// taken from what the display was shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/entry.h"
#include "host/cli/options.h"
#include "host/outputs/output_list.h"
#include "host/session/key_mapping.h"
#include "host/seek/replayed_run.h"
#include "host/session/session_host.h"
#include "pc/bios/keyboard.h"
#include "pc/platform/memory_files.h"
#include "pc/platform/stand_in_doors.h"
#include "support/png_read.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "tools/demo_animation.h"

namespace {

using host::SpecialKey;

struct Animation {
    std::string name;
    flicw::Bytes bytes;
};

constexpr char flic_name[] = "ANIM.FLC";
constexpr int passes = 3;

pc::MemoryFiles files_for(const flicw::Bytes& flic) {
    pc::MemoryFiles files;
    files.put("CHUNK.NFO", std::string_view("CHUNK\r\n"));
    files.put(flic_name, flic);
    return files;
}

std::vector<std::string> program_args() { return {flic_name, std::to_string(passes)}; }

std::vector<std::string> dos_args() {
    std::vector<std::string> args = {"C:\\FLICPLAY.EXE"};
    for (const std::string& a : program_args()) args.push_back(a);
    return args;
}

pc::Config config_for(pc::ClockKind clock) {
    pc::Config config;
    config.clock = clock;
    config.clock_start_ticks = 1000;
    config.clock_start_given = true;
    return config;
}

// Every picture of an uninterrupted run, as --frames writes them: file N
// is the picture at frame end N.
std::vector<pc::Picture> frames_written(const flicw::Bytes& flic) {
    fixture::TempDir dir;
    host::Options o;
    o.clock = pc::ClockKind::virtual_time;
    o.display = host::DisplayKind::none;
    o.quiet = true;
    o.frames_dir = dir.file("frames").string();
    o.program_args = program_args();
    host::OutputList outputs = host::make_outputs(o);
    std::string problem;
    EXPECT_TRUE(outputs.prepare(problem)) << problem;
    outputs.begin({false});
    pc::MemoryFiles files = files_for(flic);
    pc::SteppedHostTime time;
    host::SessionHost session(o, nullptr, &outputs, nullptr);
    run_program(dos_args(), config_for(o.clock), &session, nullptr, {&files, &time, nullptr});
    EXPECT_TRUE(outputs.finish().empty());
    std::vector<pc::Picture> pictures;
    for (uint32_t n = 1;; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%05u.png", n);
        auto picture = fixture::read_indexed_png(dir.file("frames").string() + "/" + name);
        if (!picture) break;
        pictures.push_back(*picture);
    }
    return pictures;
}

// One move of the user: a key, or a click that asks for a frame end.
struct Move {
    std::string what;
    std::function<void(host::SessionHost&)> make;
    uint32_t lands_on = 0;
};

// A front end that pauses at once, then at every hold makes the next move
// and keeps what the display was shown where it landed.
class ScriptedDisplay final : public host::Display {
public:
    ScriptedDisplay(std::vector<Move> moves) : moves_(std::move(moves)) {}
    host::SessionHost* session = nullptr;

    struct Landing {
        uint32_t frame_end = 0;
        pc::Picture picture;
        bool paused = false;
    };
    std::vector<Landing> landings;

    void show(const pc::Picture& picture) override { shown_ = picture; }
    void pump_input(host::InputSink& sink) override {
        if (!paused_once_) {
            paused_once_ = true;
            sink.key_typed('p');
            return;
        }
        // Not at a hold: on the way, or catching up (which a key would stop).
        if (!session->controls().paused || session->catching_up()) return;
        if (next_ > 0) landings.push_back({session->frame_ends(), shown_, session->controls().paused});
        if (next_ == moves_.size()) {
            sink.quit_requested();
            ++next_;
            return;
        }
        if (next_ < moves_.size()) moves_[next_++].make(*session);
    }
    void rest(int64_t) override {}

private:
    std::vector<Move> moves_;
    size_t next_ = 0;
    bool paused_once_ = false;
    pc::Picture shown_;
};

Move key(std::string what, SpecialKey special, uint32_t lands_on) {
    const uint16_t word = host::bios_key_for_special(special, false);
    return {what, [word](host::SessionHost& s) { s.key_typed(word); }, lands_on};
}
Move key(std::string what, char c, uint32_t lands_on) {
    return {what, [c](host::SessionHost& s) { s.key_typed(uint16_t(uint8_t(c))); }, lands_on};
}
Move seek(std::string what, uint32_t to) {
    return {what, [to](host::SessionHost& s) { s.seek_to(to, true); }, to};
}

struct SeekCase {
    std::string name;
    std::function<flicw::Bytes()> animation;  // empty bytes: samples missing
    pc::ClockKind clock;
};

class SeekByReplay : public testing::TestWithParam<SeekCase> {};

TEST_P(SeekByReplay, EveryLandingShowsTheFrameEndAnUninterruptedRunShowed) {
    const flicw::Bytes flic = GetParam().animation();
    if (flic.empty()) FLICPLAY_NEED_SAMPLES();
    const std::vector<pc::Picture> frames = frames_written(flic);
    ASSERT_EQ(frames.size() % passes, 0u);
    const auto pass = uint32_t(frames.size() / passes);
    const uint32_t mid = pass / 2 + 1, total = pass * passes;
    auto on = [total](uint32_t from, uint32_t by) { return std::min(from + by, total); };
    auto back = [](uint32_t from, uint32_t by) { return from > by ? from - by : 1u; };

    // Where each move lands follows from where the one before did.
    const std::vector<Move> moves = {
        seek("last of the first pass", pass),
        key("Right: just after the rewind", SpecialKey::right, pass + 1),
        key("Left: back across the rewind", SpecialKey::left, pass),
        seek("mid-pass", mid),
        key(", one back", ',', back(mid, 1)),
        key(". one on", '.', back(mid, 1) + 1),
        seek("across passes, ahead", 2 * pass + mid),
        key("PgUp: the pass before", SpecialKey::page_up, pass + mid),
        key("Home", SpecialKey::home, 1),
        key("PgDn: the next pass", SpecialKey::page_down, pass + 1),
        key("Up: ten on", SpecialKey::up, on(pass + 1, 10)),
        key("Down: ten back", SpecialKey::down, back(on(pass + 1, 10), 10)),
        seek("the last frame end", total),
        key("Left from the last", SpecialKey::left, total - 1),
        key("Home again", SpecialKey::home, 1),
        key("Left at the first stays", SpecialKey::left, 1),
    };
    ScriptedDisplay display(moves);
    host::Options o;
    o.clock = GetParam().clock;
    o.program_args = program_args();
    host::OutputList no_outputs;
    host::SessionHost session(o, &display, &no_outputs, nullptr);
    display.session = &session;
    session.allow_seeking({});
    pc::MemoryFiles files = files_for(flic);
    pc::SteppedHostTime time;
    host::run_with_replays(dos_args(), config_for(o.clock), session, nullptr, {&files, &time, nullptr});

    ASSERT_EQ(display.landings.size(), moves.size());
    for (size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(moves[i].what);
        const auto& landing = display.landings[i];
        ASSERT_EQ(landing.frame_end, moves[i].lands_on);
        EXPECT_TRUE(landing.paused);
        EXPECT_TRUE(landing.picture == frames[landing.frame_end - 1]) << "frame end " << landing.frame_end;
    }
}

std::vector<SeekCase> seek_cases() {
    std::vector<SeekCase> cases;
    for (pc::ClockKind clock : {pc::ClockKind::virtual_time, pc::ClockKind::real}) {
        const std::string suffix = clock == pc::ClockKind::real ? "_real_clock" : "_virtual_clock";
        cases.push_back({"demo_flc" + suffix, [] { return flicw::make_demo_flc(); }, clock});
        cases.push_back({"demo_fli" + suffix, [] { return flicw::make_demo_fli(); }, clock});
        for (const std::string& path : fixture::sample_files_under("real")) {
            cases.push_back({fixture::sample_test_name(path) + suffix,
                             [path] { return path.empty() ? flicw::Bytes{} : fixture::read_file(path); }, clock});
        }
    }
    return cases;
}

std::string case_name(const testing::TestParamInfo<SeekCase>& info) {
    std::string name;
    for (char c : info.param.name) name += std::isalnum(uint8_t(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Samples, SeekByReplay, testing::ValuesIn(seek_cases()), case_name);

}  // namespace

namespace {

// A scheduled key not yet typed at the frame end a replay lands on is
// still to come after it, once: typed at its poll, or when PC time (going
// on from the replayed PC's) reaches its moment. One already typed before
// the landing is typed by the replay at its poll, not again.
struct ScheduledKeyCase {
    std::string name;
    pc::ClockKind clock;
    host::ScheduledKey esc;
    std::optional<uint32_t> ends_at;  // the frame end the Esc ends the run at, when exact
};

class KeysAcrossAReplay : public testing::TestWithParam<ScheduledKeyCase> {};

// Pauses at once, seeks ahead to 40 and back to 5, then plays on.
class SeekThenPlay final : public host::Display {
public:
    host::SessionHost* session = nullptr;
    void show(const pc::Picture&) override {}
    void pump_input(host::InputSink& sink) override {
        if (step_ == 0) {
            ++step_;
            sink.key_typed('p');
            return;
        }
        if (!session->controls().paused || session->catching_up()) return;
        if (step_ == 1) session->seek_to(40, true);
        if (step_ == 2) session->seek_to(5, true);
        if (step_ == 3) {
            landed_at = session->frame_ends();
            sink.key_typed('p');
        }
        ++step_;
    }
    void rest(int64_t) override {}
    uint32_t landed_at = 0;

private:
    int step_ = 0;
};

TEST_P(KeysAcrossAReplay, AScheduledKeyComesOnceAtItsMoment) {
    const ScheduledKeyCase& c = GetParam();
    SeekThenPlay display;
    host::Options o;
    o.clock = c.clock;
    o.program_args = program_args();
    // A key typed (and discarded by the program) before the landing, and the Esc after it.
    host::ScheduledKey early;
    early.key = uint16_t('x');
    early.at = host::ScheduledKey::At::poll;
    early.poll = 3;
    o.keys = {early, c.esc};
    host::OutputList no_outputs;
    host::SessionHost session(o, &display, &no_outputs, nullptr);
    display.session = &session;
    session.allow_seeking({});
    pc::MemoryFiles files = files_for(flicw::make_demo_flc());
    pc::SteppedHostTime time;
    const int status =
        host::run_with_replays(dos_args(), config_for(o.clock), session, nullptr, {&files, &time, nullptr});
    EXPECT_EQ(status, 0);
    EXPECT_EQ(display.landed_at, 5u);
    EXPECT_TRUE(session.keys_never_typed().empty());
    EXPECT_LT(session.frame_ends(), 2 * 220u) << "the Esc ended the run";
    if (c.ends_at) {
        EXPECT_EQ(session.frame_ends(), *c.ends_at);
    }
}

host::ScheduledKey esc_at_poll(uint32_t poll) {
    host::ScheduledKey k;
    k.key = pc::keys::esc;
    k.at = host::ScheduledKey::At::poll;
    k.poll = poll;
    return k;
}

host::ScheduledKey esc_at_seconds(double seconds) {
    host::ScheduledKey k;
    k.key = pc::keys::esc;
    k.at = host::ScheduledKey::At::pit;
    k.pit_time = uint64_t(seconds * double(pc::pit_hz));
    return k;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeysAcrossAReplay,
    testing::Values(ScheduledKeyCase{"poll_virtual_clock", pc::ClockKind::virtual_time, esc_at_poll(60), 60},
                    ScheduledKeyCase{"poll_real_clock", pc::ClockKind::real, esc_at_poll(60), 60},
                    ScheduledKeyCase{"seconds_virtual_clock", pc::ClockKind::virtual_time, esc_at_seconds(5.0), {}},
                    ScheduledKeyCase{"seconds_real_clock", pc::ClockKind::real, esc_at_seconds(5.0), {}}),
    [](const testing::TestParamInfo<ScheduledKeyCase>& info) { return info.param.name; });

}  // namespace

namespace {

// A seek that cannot be replayed exactly is refused with the reason in the
// overlay, and the run stays where it was: while outputs are written (they
// see one run from its start), or once the animation changed on disk.
struct RefusalCase {
    std::string name;
    std::function<void(host::SessionHost&)> set_up;
    std::string reason;  // part of the overlay's message
};

class RefusedSeek : public testing::TestWithParam<RefusalCase> {};

// Pauses at once, steps to frame end 3 and asks for Home there.
class AskHomeAtThree final : public host::Display {
public:
    host::SessionHost* session = nullptr;
    uint32_t after_home = 0;
    std::string message;
    void show(const pc::Picture&) override {}
    void pump_input(host::InputSink& sink) override {
        if (!session->controls().paused || session->catching_up()) {
            if (step_ == 0) {
                ++step_;
                sink.key_typed('p');
            }
            return;
        }
        if (session->frame_ends() < 3) return sink.key_typed('n');
        if (step_ == 1) {
            ++step_;
            return sink.key_typed(host::bios_key_for_special(host::SpecialKey::home, false));
        }
        if (step_ == 2) {
            ++step_;
            after_home = session->frame_ends();
            message = session->message();
            sink.quit_requested();
        }
    }
    void rest(int64_t) override {}

private:
    int step_ = 0;
};

TEST_P(RefusedSeek, TheRunStaysAndTheOverlaySaysWhy) {
    AskHomeAtThree display;
    host::Options o;
    o.clock = pc::ClockKind::virtual_time;
    o.program_args = program_args();
    host::OutputList no_outputs;
    host::SessionHost session(o, &display, &no_outputs, nullptr);
    display.session = &session;
    GetParam().set_up(session);
    pc::MemoryFiles files = files_for(flicw::make_demo_flc());
    host::run_with_replays(dos_args(), config_for(o.clock), session, nullptr, {&files, nullptr, nullptr});
    EXPECT_EQ(display.after_home, 3u);
    EXPECT_NE(display.message.find(GetParam().reason), std::string::npos) << display.message;
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedSeek,
                         testing::Values(RefusalCase{"outputs_written", [](host::SessionHost&) {}, "--from/--to"},
                                         RefusalCase{"file_changed_on_disk",
                                                     [](host::SessionHost& s) {
                                                         s.allow_seeking(
                                                             [] { return std::string("ANIM.FLC changed on disk"); });
                                                     },
                                                     "changed on disk"}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

}  // namespace

namespace {

// --start: nothing is shown before the frame end asked for, and the first
// picture shown is that frame end's, as --frames wrote it.
struct StartCase {
    std::string name;
    host::StartPoint start;
    pc::ClockKind clock;
};

class StartAt : public testing::TestWithParam<StartCase> {};

class FirstShown final : public host::Display {
public:
    host::SessionHost* session = nullptr;
    std::optional<uint32_t> frame_end;
    pc::Picture picture;
    void show(const pc::Picture& p) override {
        if (frame_end) return;
        frame_end = session->frame_ends();
        picture = p;
    }
    void pump_input(host::InputSink& sink) override {
        if (frame_end && !quit_) {
            quit_ = true;
            sink.quit_requested();
        }
    }
    void rest(int64_t) override {}

private:
    bool quit_ = false;
};

TEST_P(StartAt, TheFirstPictureShownIsThatFrameEnds) {
    const flicw::Bytes flic = flicw::make_demo_flc();
    const std::vector<pc::Picture> frames = frames_written(flic);
    FirstShown display;
    host::Options o;
    o.clock = GetParam().clock;
    o.program_args = program_args();
    host::OutputList no_outputs;
    host::SessionHost session(o, &display, &no_outputs, nullptr);
    display.session = &session;
    session.start_at(GetParam().start);
    pc::MemoryFiles files = files_for(flic);
    pc::SteppedHostTime time;
    host::run_with_replays(dos_args(), config_for(o.clock), session, nullptr, {&files, &time, nullptr});
    ASSERT_TRUE(display.frame_end.has_value());
    if (!GetParam().start.pit) {
        EXPECT_EQ(*display.frame_end, GetParam().start.frame_end);
    } else {
        // A frame a tick: 2 s of PC time is some 36 frame ends in.
        EXPECT_GT(*display.frame_end, 30u);
        EXPECT_LT(*display.frame_end, 40u);
    }
    EXPECT_TRUE(display.picture == frames[*display.frame_end - 1]) << "frame end " << *display.frame_end;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartAt,
    testing::Values(StartCase{"frame_end_virtual_clock", {100, std::nullopt}, pc::ClockKind::virtual_time},
                    StartCase{"frame_end_real_clock", {300, std::nullopt}, pc::ClockKind::real},
                    StartCase{"seconds_virtual_clock", {0, uint64_t(2 * pc::pit_hz)}, pc::ClockKind::virtual_time},
                    StartCase{"seconds_real_clock", {0, uint64_t(2 * pc::pit_hz)}, pc::ClockKind::real}),
    [](const testing::TestParamInfo<StartCase>& info) { return info.param.name; });

}  // namespace
