// The real flicplay binary under conditions the host does not choose: an
// animation that is a folder, a FIFO, unreadable, deleted or growing while
// it plays; outputs into folders that are missing, read-only or full;
// signals during playback; no display server. Where the host is at fault
// it says so on stderr in one line and ends with 2 (found before the run)
// or 3 (an output could not be completed); the program's own behaviour
// (its exit status, its bytes on standard output) stays what it is on DOS.
// No output is ever left half-written, and the program itself writes no
// file: its DOS opens files for reading only.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/platform/posix_files.h"
#include "pc/machine.h"
#include "pc/services.h"
#include "support/child_process.h"
#include "support/png_read.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "tools/flic_encoders.h"
#include "tools/flic_writer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fixture::Child;
using fixture::ChildSetup;

constexpr auto run_limit = 60s;  // a run that has not ended by then hangs
const std::string clear_screen = "\x1b[2J";

// `frames` frames of 320x200: a full first frame, then a square moving by
// DELTA_FLC frames; `speed_ms` between frames (110 ms: two timer ticks).
flicw::Bytes animation(int frames, uint32_t speed_ms) {
    flicw::FlicFile f;
    f.header.speed = speed_ms;
    std::vector<flicw::Rgb> palette(256);
    for (int i = 0; i < 256; ++i) palette[size_t(i)] = {uint8_t(i), uint8_t(i / 2), uint8_t(255 - i)};
    flicw::Bytes prev(320 * 200);
    for (size_t i = 0; i < prev.size(); ++i) prev[i] = uint8_t(i % 251);
    f.add_frame(flicw::frame({flicw::color_256_full(palette), flicw::byte_run(prev, 320, 200)}));
    for (int n = 1; n < frames; ++n) {
        flicw::Bytes next = prev;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) next[size_t((y + n) % 200) * 320 + size_t((x + 3 * n) % 320)] = uint8_t(n);
        f.add_frame(flicw::frame({flicw::delta_flc(prev, next, 320, 200)}));
        prev = next;
    }
    return f.bytes();
}

// A working folder as the program needs it: CHUNK.NFO and ANIM.FLC, open
// to every user (a child may run as nobody).
struct Scene {
    fixture::TempDir dir;
    // Three frames two ticks apart (time enough for a GIF to show them).
    explicit Scene(const flicw::Bytes& anim = animation(3, 110)) {
        dir.write("CHUNK.NFO", std::string("CHUNK\r\n"));
        dir.write("ANIM.FLC", anim);
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    }
    fs::path path(const std::string& name) const { return dir.file(name); }
};

ChildSetup headless(const Scene& scene, std::vector<std::string> options, const std::string& count = "1",
                    const std::string& display = "--display=none") {
    ChildSetup setup;
    setup.dir = scene.dir.path();
    setup.args = {display, "--clock=virtual"};
    setup.args.insert(setup.args.end(), options.begin(), options.end());
    setup.args.insert(setup.args.end(), {"ANIM.FLC", count});
    return setup;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every line the host wrote to stderr, for messages.
size_t lines_in(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// ---- the animation cannot be read ----

struct UnreadableCase {
    const char* name;
    const char* reason;  // what the hint says after the file name
};

class AnimationThatCannotBeOpened : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(AnimationThatCannotBeOpened, ThePlayerRefusesItAsOnDosAndTheHintSaysWhy) {
    const UnreadableCase& c = GetParam();
    Scene scene;
    ChildSetup setup = headless(scene, {});
    const std::string name = c.name;
    setup.args.end()[-2] = name;
    if (name == "folder") {
        fs::create_directory(scene.path(name));
    } else if (name == "fifo") {
        ASSERT_EQ(::mkfifo(scene.path(name).c_str(), 0644), 0);
    } else if (name == "unreadable") {
        scene.dir.write(name, animation(2, 0));
        fs::permissions(scene.path(name), fs::perms::none);
        // chmod stops no one but root: run the binary as nobody then.
        setup.as_nobody = fixture::running_as_root();
    }
    Child child(setup);
    ASSERT_TRUE(child.wait(run_limit)) << "a " << name << " must not hold the run up";
    if (child.setup_failed()) GTEST_SKIP() << child.err();
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    EXPECT_EQ(child.out(), clear_screen) << "the program ran its whole sequence";
    EXPECT_TRUE(contains(child.err(), "nothing played: cannot open " + name + c.reason)) << child.err();
    EXPECT_EQ(lines_in(child.err()), 1u) << child.err();
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationThatCannotBeOpened,
                         ::testing::Values(UnreadableCase{"folder", ": it is a folder"},
                                           UnreadableCase{"fifo",
                                                          ": it is not a regular file (DOS opens only disk files)"},
                                           UnreadableCase{"missing", ": there is no such file"},
                                           UnreadableCase{"unreadable", ": no permission to read it"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the animation changes while it plays ----

// The whole run on the virtual PC, with `change` applied to the file just
// before the second frame end's keyboard poll.
fixture::RunResult run_changing(const flicw::Bytes& anim, const std::string& count,
                                const std::function<void(const fs::path&)>& change) {
    fixture::TempDir dir;
    fixture::RunSetup setup;
    setup.flic = anim;
    setup.args = {"ANIM.FLC", count};
    setup.host_folder = dir.path();
    uint32_t polls = 0;
    setup.on_service = [&](pc::Machine&, pc::Service service) {
        if (service == pc::Service::keyboard_check && ++polls == 2 && change) change(dir.file("ANIM.FLC"));
    };
    return fixture::run(setup);
}

TEST(AnimationChangingDuringPlayback, DeletedWhileOpenItPlaysOnUnchanged) {
    const flicw::Bytes anim = animation(4, 110);
    const fixture::RunResult undisturbed = run_changing(anim, "3", nullptr);
    const fixture::RunResult deleted = run_changing(anim, "3", [](const fs::path& file) { fs::remove(file); });
    EXPECT_EQ(deleted.status, 0);
    EXPECT_FALSE(deleted.cut_off);
    // The open handle keeps the data: every pass reads and draws the same.
    EXPECT_EQ(deleted.trace, undisturbed.trace);
}

TEST(AnimationChangingDuringPlayback, DeletedWhileTheBinaryPlaysItThePlaybackGoesOn) {
    Scene scene(animation(20, 110));
    ChildSetup setup;
    setup.dir = scene.dir.path();
    setup.args = {"--display=none", "--clock=real", "--frames=frames", "ANIM.FLC", "1"};
    Child child(setup);
    ASSERT_TRUE(fixture::wait_for_file(scene.path("frames/00001.png"), run_limit));
    fs::remove(scene.path("ANIM.FLC"));
    ASSERT_TRUE(child.wait(run_limit));
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    EXPECT_TRUE(fs::exists(scene.path("frames/00020.png"))) << "every frame was still played";
    EXPECT_FALSE(fs::exists(scene.path("frames/00021.png")));
}

TEST(AnimationChangingDuringPlayback, GrowingItIsReadOnAndTheRunStillEnds) {
    flicw::FlicFile f;
    f.header.frames = 0;  // every pass walks to the end of the data
    f.header.width = 8;
    f.header.height = 2;
    for (int i = 0; i < 3; ++i) f.add_frame(flicw::frame({flicw::black()}));
    const flicw::Bytes anim = f.bytes();
    const flicw::Bytes more_frame = flicw::frame_bytes(flicw::frame({flicw::fli_copy(flicw::Bytes(16, 7))}));
    const fixture::RunResult same = run_changing(anim, "2", nullptr);
    const fixture::RunResult grown = run_changing(anim, "2", [&](const fs::path& file) {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(more_frame.data()), std::streamsize(more_frame.size()));
    });
    EXPECT_EQ(grown.status, 0);
    EXPECT_FALSE(grown.cut_off);
    EXPECT_EQ(same.polls, 6u);
    // The frame that arrived during the first pass is walked in both.
    EXPECT_EQ(grown.polls, 8u);
}

// ---- outputs into bad places ----

enum class Place { missing_folder, read_only_folder, file_size_limit, full_disk };
enum class Output { snapshot, trace, record, frames, hash };

struct OutputCase {
    const char* name;
    Output output;
    Place place;
    // "0": the run would play for ever; the output's failure must end it.
    const char* count = "1";
};

std::string option_for(Output output, const fs::path& folder) {
    switch (output) {
    case Output::snapshot: return "--snapshot=" + (folder / "shot.png").string();
    case Output::trace: return "--trace=" + (folder / "run.trace").string();
    case Output::record: return "--record=" + (folder / "run.gif").string();
    case Output::frames: return "--frames=" + (folder / "frames").string();
    case Output::hash: return "--hash=" + (folder / "run.hash").string();
    }
    return "";
}

class OutputIntoABadPlace : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputIntoABadPlace, IsToldAndLeavesNoHalfFile) {
    const OutputCase& c = GetParam();
#if !FLICPLAY_HAVE_GIF
    if (c.output == Output::record) GTEST_SKIP() << "built without GIF output";
#endif
    Scene scene;
    const fs::path out = scene.path("out");
    ChildSetup setup;
    switch (c.place) {
    case Place::missing_folder: setup = headless(scene, {option_for(c.output, out / "missing")}, c.count); break;
    case Place::read_only_folder:
        fs::create_directory(out);
        setup = headless(scene, {option_for(c.output, out)}, c.count);
        if (fixture::running_as_root()) {
            setup.read_only_folder = out;
        } else {
            fs::permissions(out, fs::perms::owner_read | fs::perms::owner_exec);
        }
        break;
    case Place::file_size_limit:
        fs::create_directory(out);
        setup = headless(scene, {option_for(c.output, out)}, c.count);
        setup.file_size_limit = 600;  // room for the messages, not for a PNG, a GIF or a trace
        break;
    case Place::full_disk:
        if (!fixture::running_as_root()) GTEST_SKIP() << "mounting a small file system needs root";
        fs::create_directory(out);
        setup = headless(scene, {option_for(c.output, out)}, c.count);
        break;
    }
    std::optional<fixture::FullDisk> full_disk;
    if (c.place == Place::full_disk) {
        full_disk.emplace(out);
        if (!full_disk->error().empty()) GTEST_SKIP() << full_disk->error();
    }
    Child child(setup);
    ASSERT_TRUE(child.wait(run_limit));
    if (child.setup_failed()) GTEST_SKIP() << child.err();
    const std::string err = child.err();
    if (c.place == Place::missing_folder && c.output == Output::frames) {
        // A frames folder is made when it is missing.
        EXPECT_EQ(child.exit_status(), 0) << err;
        EXPECT_TRUE(fixture::read_indexed_png((out / "missing/frames/00003.png").string()));
        return;
    }
    EXPECT_EQ(lines_in(err), 1u) << err;
    if (c.place == Place::missing_folder || c.place == Place::read_only_folder) {
        EXPECT_EQ(child.exit_status(), 2) << err;
        EXPECT_TRUE(contains(err, "cannot ")) << err;
        EXPECT_EQ(child.out(), "") << "found before the run: the program never started";
    } else {
        EXPECT_EQ(child.exit_status(), 3) << err;
        EXPECT_TRUE(contains(err, "not written: ")) << err;
        // Every output, the GIF too, says the system's reason.
        const char* reason = c.place == Place::full_disk ? "No space left on device" : "File too large";
        EXPECT_TRUE(contains(err, reason)) << err;
        if (std::string(c.count) != "0") {
            EXPECT_EQ(child.out(), clear_screen) << "the program's run is not changed by the host's trouble";
        }
    }
    if (!fs::exists(out)) return;
    EXPECT_EQ(fixture::temporary_files_in(out), std::vector<std::string>{});
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() || name == ".filler") continue;
        ADD_FAILURE() << "left behind: " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputIntoABadPlace,
    ::testing::Values(OutputCase{"snapshot_missing_folder", Output::snapshot, Place::missing_folder},
                      OutputCase{"trace_missing_folder", Output::trace, Place::missing_folder},
                      OutputCase{"record_missing_folder", Output::record, Place::missing_folder},
                      OutputCase{"frames_missing_folder", Output::frames, Place::missing_folder},
                      OutputCase{"snapshot_read_only", Output::snapshot, Place::read_only_folder},
                      OutputCase{"trace_read_only", Output::trace, Place::read_only_folder},
                      OutputCase{"record_read_only", Output::record, Place::read_only_folder},
                      OutputCase{"frames_read_only", Output::frames, Place::read_only_folder},
                      OutputCase{"snapshot_size_limit", Output::snapshot, Place::file_size_limit},
                      OutputCase{"trace_size_limit", Output::trace, Place::file_size_limit},
                      OutputCase{"record_size_limit", Output::record, Place::file_size_limit},
                      OutputCase{"frames_size_limit", Output::frames, Place::file_size_limit},
                      OutputCase{"snapshot_full_disk", Output::snapshot, Place::full_disk},
                      OutputCase{"trace_full_disk", Output::trace, Place::full_disk},
                      OutputCase{"record_full_disk", Output::record, Place::full_disk},
                      OutputCase{"frames_full_disk", Output::frames, Place::full_disk},
                      OutputCase{"trace_size_limit_endless_run", Output::trace, Place::file_size_limit, "0"},
                      OutputCase{"record_size_limit_endless_run", Output::record, Place::file_size_limit, "0"},
                      OutputCase{"frames_size_limit_endless_run", Output::frames, Place::file_size_limit, "0"},
                      OutputCase{"trace_full_disk_endless_run", Output::trace, Place::full_disk, "0"},
                      OutputCase{"record_full_disk_endless_run", Output::record, Place::full_disk, "0"},
                      OutputCase{"frames_full_disk_endless_run", Output::frames, Place::full_disk, "0"},
                      OutputCase{"hash_size_limit_endless_run", Output::hash, Place::file_size_limit, "0"},
                      OutputCase{"hash_full_disk_endless_run", Output::hash, Place::full_disk, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- signals during playback ----

struct SignalCase {
    const char* name;
    std::vector<int> signals;
    int status;                 // the exit status that follows
    const char* message;        // on stderr; "" for none
    bool resize_first = false;  // the terminal is resized before the signals
};

// Whether signal `sig` still waits to be delivered to process `pid` (the
// pending masks of /proc/PID/status).
bool signal_pending(int pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0) continue;
        if (std::stoull(line.substr(7), nullptr, 16) & (uint64_t(1) << (sig - 1))) return true;
    }
    return false;
}

// A run on the real clock that would take a minute, with every kind of
// output, signalled once its first frame is written: during the second's
// wait of that frame, so that an Esc typed for the first Ctrl+C ends the
// playback only at the next frame end, a second later.
struct SignalledRun {
    Scene scene{animation(60, 1000)};
    fs::path out = scene.path("out");
    std::unique_ptr<Child> child;

    explicit SignalledRun(const SignalCase& c, bool terminal = false) {
        fs::create_directory(out);
        ChildSetup setup;
        setup.dir = scene.dir.path();
        setup.terminal = terminal;
        setup.args = {terminal ? "--display=terminal" : "--display=none",
                      "--clock=real",
                      "--trace=out/run.trace",
                      "--snapshot=out/shot.png",
                      "--frames=out/frames",
                      "ANIM.FLC",
                      "1"};
        child = std::make_unique<Child>(setup);
        if (!fixture::wait_for_file(out / "frames/00001.png", run_limit)) return;
        // Half a file is never seen under a final name: the trace so far
        // stands under a temporary one, the snapshot not at all.
        running_trace_hidden = !fs::exists(out / "run.trace") && !fixture::temporary_files_in(out).empty();
        if (c.resize_first) {
            child->resize_terminal(40, 120);
            std::this_thread::sleep_for(500ms);
            resized_while_running = !child->wait(0ms);
        }
        for (int signal : c.signals) {
            child->send(signal);
            // A signal sent while the same one is still pending is lost, and
            // on a loaded machine the child may take a while to be given it.
            for (int i = 0; i < 500 && signal_pending(child->pid(), signal); ++i) std::this_thread::sleep_for(10ms);
        }
        child->wait(run_limit);
    }
    bool running_trace_hidden = false;
    bool resized_while_running = false;
};

void expect_only_whole_pngs(const fs::path& frames) {
    for (const auto& entry : fs::directory_iterator(frames))
        EXPECT_TRUE(fixture::read_indexed_png(entry.path().string())) << entry.path() << " is not a whole PNG";
}

class SignalDuringPlayback : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringPlayback, EndsTheRunAsAskedAndLeavesNoHalfFile) {
    const SignalCase& c = GetParam();
    SignalledRun run(c);
    ASSERT_TRUE(run.child->ended()) << "still running after the signal";
    EXPECT_TRUE(run.running_trace_hidden);
    EXPECT_EQ(run.child->exit_status(), c.status) << run.child->err();
    const std::string err = run.child->err();
    EXPECT_TRUE(contains(err, c.message)) << err;
    EXPECT_EQ(fixture::temporary_files_in(run.out), std::vector<std::string>{});
    expect_only_whole_pngs(run.out / "frames");
    const bool completed = c.status == 0;
    EXPECT_EQ(fs::exists(run.out / "run.trace"), completed);
    EXPECT_EQ(bool(fixture::read_indexed_png((run.out / "shot.png").string())), completed);
    EXPECT_EQ(contains(err, "not written: out/run.trace, out/shot.png"), !completed) << err;
}

const SignalCase signal_cases[] = {
    // Ctrl+C types Esc: the program ends at its next frame end, as on DOS.
    {"sigint_once", {SIGINT}, 0, ""},
    {"sigint_twice", {SIGINT, SIGINT}, 130, "aborted"},
    {"sigterm", {SIGTERM}, 128 + SIGTERM, "ended by SIGTERM"},
    {"sighup", {SIGHUP}, 128 + SIGHUP, "ended by SIGHUP"},
    // Their default would kill the host with its temporary files left.
    {"sigusr1", {SIGUSR1}, 128 + SIGUSR1, "ended by SIGUSR1"},
    {"sigusr2", {SIGUSR2}, 128 + SIGUSR2, "ended by SIGUSR2"},
    {"sigalrm", {SIGALRM}, 128 + SIGALRM, "ended by SIGALRM"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SignalDuringPlayback, ::testing::ValuesIn(signal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every kind of output at once: each one that holds a temporary file during
// the run (the trace, the hashes, the recording) gives it up, and every file
// only the end would have written is named, in the order of the checks.
TEST(AbortedRun, RemovesEveryOutputsTemporaryAndNamesEachUnwrittenFile) {
    Scene scene{animation(60, 1000)};
    const fs::path out = scene.path("out");
    fs::create_directory(out);
    ChildSetup setup;
    setup.dir = scene.dir.path();
    setup.args = {"--display=none",
                  "--clock=real",
                  "--hash=out/run.md5",
                  "--frames=out/frames",
                  "--record=out/run.gif",
                  "--snapshot-exit=out/exit.png",
                  "--snapshot=out/shot.png",
                  "--trace=out/run.trace",
                  "ANIM.FLC",
                  "1"};
    Child child(setup);
    // By the second frame's picture the recording has its first frame.
    ASSERT_TRUE(fixture::wait_for_file(out / "frames/00002.png", run_limit));
#if FLICPLAY_HAVE_GIF
    const size_t held = 3;
#else
    const size_t held = 2;  // a recording is refused only at the end
#endif
    EXPECT_EQ(fixture::temporary_files_in(out).size(), held);
    child.send(SIGTERM);
    ASSERT_TRUE(child.wait(run_limit));
    EXPECT_EQ(child.exit_status(), 128 + SIGTERM) << child.err();
    EXPECT_TRUE(contains(child.err(),
                         "ended by SIGTERM; not written: out/run.trace, out/shot.png, out/exit.png, "
                         "out/run.gif, out/run.md5\n"))
        << child.err();
    EXPECT_EQ(lines_in(child.err()), 1u) << child.err();
    EXPECT_EQ(fixture::temporary_files_in(out), std::vector<std::string>{});
    for (const char* name : {"run.trace", "shot.png", "exit.png", "run.gif", "run.md5"})
        EXPECT_FALSE(fs::exists(out / name)) << name;
    expect_only_whole_pngs(out / "frames");
}

class SignalDuringTerminalPlayback : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringTerminalPlayback, GivesTheTerminalBack) {
    const SignalCase& c = GetParam();
    SignalledRun run(c, true);
    ASSERT_TRUE(run.child->ended()) << "still running after the signal";
    EXPECT_EQ(run.resized_while_running, c.resize_first) << "a resize does not end the run";
    EXPECT_EQ(run.child->exit_status(), c.status) << run.child->err();
    const std::string shown = run.child->terminal_output();
    const size_t entered = shown.rfind("\x1b[?1049h");
    ASSERT_NE(entered, std::string::npos) << "the terminal display never started";
    EXPECT_NE(shown.find("\x1b[?1049l", entered), std::string::npos) << "the alternate screen was not left";
    EXPECT_NE(shown.find("\x1b[?25h", entered), std::string::npos) << "the cursor was not shown again";
    const termios mode = run.child->terminal_mode();
    EXPECT_TRUE(mode.c_lflag & ICANON) << "line editing back";
    EXPECT_TRUE(mode.c_lflag & ECHO) << "echo back";
    EXPECT_TRUE(mode.c_lflag & ISIG) << "Ctrl+C a signal again";
}

// The picture on the terminal and the frame list on standard output, the
// same terminal: the program's own screen clear stays off the list, which
// follows the terminal's hand-back and begins with its #format line.
TEST(HashListOnTheTerminal, BeginsWithItsFormatLineOnceTheTerminalIsBack) {
    Scene scene;
    ChildSetup setup = headless(scene, {"--hash=-"}, "1", "--display=terminal");
    setup.terminal = true;
    Child child(setup);
    ASSERT_TRUE(child.wait(run_limit)) << "still running";
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    const std::string shown = child.terminal_output();
    const std::string leave = "\x1b[?1049l";
    const size_t left = shown.rfind(leave);
    ASSERT_NE(left, std::string::npos) << "the terminal display never ended";
    const std::string after = shown.substr(left + leave.size());
    EXPECT_EQ(after.rfind("#format", 0), 0u) << testing::PrintToString(after.substr(0, 60));
    EXPECT_FALSE(contains(after, clear_screen));
    size_t frame_lines = 0;
    for (size_t at = after.find("\n0, "); at != std::string::npos; at = after.find("\n0, ", at + 1)) ++frame_lines;
    EXPECT_EQ(frame_lines, 3u) << "one line per frame end";
}

// The terminal closed is SIGHUP; resized, the picture is fitted again and
// the run goes on until the Esc of a Ctrl+C.
const SignalCase terminal_cases[] = {
    signal_cases[0], signal_cases[1], signal_cases[2],
    signal_cases[3], signal_cases[4], {"resized_then_sigint", {SIGINT}, 0, "", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SignalDuringTerminalPlayback, ::testing::ValuesIn(terminal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- no display server ----

TEST(NoDisplayServer, AWindowAskedForIsAMistakeFoundBeforeTheRun) {
    Scene scene;
    ChildSetup setup = headless(scene, {"--trace=run.trace"}, "1", "--display=window");
    setup.env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
    Child child(setup);
    ASSERT_TRUE(child.wait(run_limit));
    EXPECT_EQ(child.exit_status(), 2);
    EXPECT_TRUE(
        contains(child.err(), "cannot open a window: no display server (DISPLAY and WAYLAND_DISPLAY are not set)"))
        << child.err();
    EXPECT_EQ(lines_in(child.err()), 1u) << child.err();
    EXPECT_EQ(child.out(), "") << "the program never started";
    EXPECT_FALSE(fs::exists(scene.path("run.trace")));
    EXPECT_EQ(fixture::temporary_files_in(scene.dir.path()), std::vector<std::string>{});
}

// ---- no SDL on the host ----

// SDL is loaded only when a window opens: a host whose libSDL2 cannot be
// loaded (here a broken file the loader finds first) still runs everything
// but a window, and a window asked for by name is a mistake said as such.
struct WithoutSdlCase {
    const char* name;
    std::vector<std::string> args;  // empty: a headless playback
    const char* display;
    int status;
    const char* message;  // a part of stderr; "" for none
};

class WithoutSdl : public testing::TestWithParam<WithoutSdlCase> {};

TEST_P(WithoutSdl, OnlyAWindowNeedsIt) {
    const WithoutSdlCase& c = GetParam();
    Scene scene;
    fs::create_directory(scene.path("libs"));
    scene.dir.write("libs/libSDL2-2.0.so.0", std::string("not a library"));
    ChildSetup setup = headless(scene, {}, "1", c.display);
    if (!c.args.empty()) setup.args = c.args;
    setup.env = {{"LD_LIBRARY_PATH", scene.path("libs").string()},
                 {"DISPLAY", ":79"},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"SDL_VIDEODRIVER", std::nullopt}};
    Child child(setup);
    ASSERT_TRUE(child.wait(run_limit));
    EXPECT_EQ(child.exit_status(), c.status) << child.err();
    if (*c.message) {
        EXPECT_TRUE(contains(child.err(), c.message)) << child.err();
        EXPECT_EQ(lines_in(child.err()), 1u) << child.err();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutSdl,
    testing::Values(WithoutSdlCase{"version", {"--version"}, "--display=none", 0, ""},
                    WithoutSdlCase{"headless_playback", {}, "--display=none", 0, ""},
                    WithoutSdlCase{"auto_falls_back", {}, "--display=auto", 0, ""},
                    WithoutSdlCase{
                        "window_asked_for", {}, "--display=window", 2, "cannot open a window: SDL is missing"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the program writes nothing ----

struct Listing {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    bool operator==(const Listing&) const = default;
};

Listing list(const fs::path& dir) {
    Listing l;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        l.files[fs::relative(entry.path(), dir).string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                                             entry.last_write_time()};
    return l;
}

TEST(ProgramWritesNothing, ARunLeavesItsFolderAsItWas) {
    Scene scene(animation(5, 0));
    const Listing before = list(scene.dir.path());
    Child child(headless(scene, {}, "3"));
    ASSERT_TRUE(child.wait(run_limit));
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    EXPECT_TRUE(list(scene.dir.path()) == before);
}

TEST(ProgramWritesNothing, EveryOpenItMakesIsForReading) {
    fixture::RunSetup setup;
    setup.flic = animation(3, 0);
    setup.args = {"ANIM.FLC", "2"};
    const fixture::RunResult r = fixture::run(setup);
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> opens = r.lines_starting("int21 3D open");
    ASSERT_EQ(opens.size(), 2u) << "CHUNK.NFO and the animation";
    for (const std::string& line : opens) EXPECT_TRUE(contains(line, " al=00 -> cf=0")) << line;
}

TEST(ProgramWritesNothing, TheVirtualDosRefusesToOpenForWriting) {
    fixture::TempDir dir;
    dir.write("ANIM.FLC", animation(2, 0));
    const auto before = fs::last_write_time(dir.file("ANIM.FLC"));
    const uintmax_t size = fs::file_size(dir.file("ANIM.FLC"));
    host::PosixFiles files(dir.path().string());
    pc::install_machine(fixture::virtual_clock_config(), nullptr, nullptr, pc::Platform{&files});
    for (uint8_t access : {uint8_t(0x01), uint8_t(0x02), uint8_t(0x21), uint8_t(0x42)}) {
        const pc::DosResult r = pc::dos_open_file("ANIM.FLC", access);
        EXPECT_TRUE(r.carry) << "access " << int(access);
        EXPECT_EQ(r.ax, pc::dos_error::access_denied) << "access " << int(access);
    }
    const pc::DosResult read = pc::dos_open_file("ANIM.FLC", 0x00);
    EXPECT_FALSE(read.carry);
    pc::dos_close_file(read.ax);
    EXPECT_EQ(fs::last_write_time(dir.file("ANIM.FLC")), before);
    EXPECT_EQ(fs::file_size(dir.file("ANIM.FLC")), size);
}

}  // namespace
