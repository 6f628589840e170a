// The window on a real X server (Xvfb), driven as a user drives it: the
// picture on screen is the frame's picture, scaled; closing the window ends
// the program its own way; pause holds picture and ticks, a step moves one
// frame, and double speed halves a pass. Skipped where Xvfb or XTEST is
// missing.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/png_read.h"
#include "support/temp_dir.h"
#include "support/x_display.h"
#include "host/window/picture_scaler.h"
#include "tools/demo_animation.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fixture::Child;
using fixture::ChildSetup;
using fixture::WindowPixels;

constexpr auto window_limit = 30s;

void pause_for(std::chrono::milliseconds t) { std::this_thread::sleep_for(t); }

// Polls `condition` until it holds, at most `limit`: what a key does shows
// within a few frames, but on a loaded machine a fixed pause may end first.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pause_for(20ms);
    }
}

// One X server for the whole file; each test starts flicplay in a folder
// with the demo and CHUNK.NFO.
class WindowOnXvfb : public testing::Test {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<fixture::XvfbServer>(1280, 1024); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_->running()) GTEST_SKIP() << "no Xvfb here";
        client_ = std::make_unique<fixture::XClient>(server_->name());
        if (!client_->connected() || !client_->can_type()) GTEST_SKIP() << "no X connection with XTEST";
        dir_.write("CHUNK.NFO", std::string("FLICK\r\n"));
        dir_.write("demo.flc", flicw::make_demo_flc());
    }

    std::unique_ptr<Child> start(std::vector<std::string> args, bool quiet = true) {
        ChildSetup setup;
        setup.dir = dir_.path();
        setup.args = {"--display=window"};
        if (quiet) setup.args.push_back("--quiet");
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        setup.env = {
            {"DISPLAY", server_->name()}, {"SDL_VIDEODRIVER", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
        auto child = std::make_unique<Child>(setup);
        // The title names the (first) file from the start.
        std::string file = "flicplay";
        for (const std::string& arg : args)
            if (arg.size() > 4 && arg[0] != '-' && arg.find(".fl") == arg.size() - 4) {
                file = arg;
                break;
            }
        EXPECT_TRUE(client_->wait_for_window(file, window_limit)) << "no window appeared";
        return child;
    }

    WindowPixels screen() {
        auto pixels = client_->pixels();
        EXPECT_TRUE(pixels.has_value());
        return pixels.value_or(WindowPixels{});
    }

    // The window's picture once it has stood still for 300 ms (the demo
    // moves every tick while it plays).
    WindowPixels settled_screen() {
        WindowPixels before = screen();
        EXPECT_TRUE(eventually([&] {
            pause_for(300ms);
            WindowPixels now = screen();
            const bool same = now == before;
            before = std::move(now);
            return same;
        })) << "the picture never held still";
        return before;
    }

    size_t files_in(const std::string& folder) const {
        std::error_code ec;
        auto it = fs::directory_iterator(dir_.file(folder), ec);
        return ec ? 0 : size_t(std::distance(it, fs::directory_iterator{}));
    }

    static std::unique_ptr<fixture::XvfbServer> server_;
    std::unique_ptr<fixture::XClient> client_;
    fixture::TempDir dir_;
};

std::unique_ptr<fixture::XvfbServer> WindowOnXvfb::server_;

// The snapshot's picture as the window shows it at --scale=2
// --aspect=square: each pixel a 2x2 block.
WindowPixels doubled(const pc::Picture& p) {
    WindowPixels out;
    out.width = p.width * 2;
    out.height = p.height * 2;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const pc::Rgb& c = p.palette[p.pixels[size_t(y / 2 * p.width + x / 2)]];
            out.rgb.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    }
    return out;
}

size_t frame_lines(const fs::path& hash_file) {
    std::ifstream in(hash_file);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += !line.empty() && line[0] != '#';
    return n;
}

// The snapshot's picture as the window shows it at --scale=2 with the CRT's
// 4:3: the window's own scaler, blocks of 2 stretched to 640x480.
WindowPixels stretched(const pc::Picture& p) {
    WindowPixels out;
    out.width = 640;
    out.height = 480;
    out.rgb.resize(size_t(out.width) * size_t(out.height));
    host::PictureScaler().scale(p, 2, {out.width, out.height}, out.rgb.data(), out.width);
    for (uint32_t& c : out.rgb) c &= 0xFFFFFFu;
    return out;
}

struct HeldFrameCase {
    const char* aspect;
    WindowPixels (*expected)(const pc::Picture&);
};

class HeldFrameOnXvfb : public WindowOnXvfb, public testing::WithParamInterface<HeldFrameCase> {};

// Held by a step at a frame end, the window shows that frame's picture:
// the --snapshot of a run that ends there, with --keys=esc@Np, scaled.
TEST_P(HeldFrameOnXvfb, ScreenshotEqualsTheSnapshotOfThatFrame) {
    auto child = start({"--clock=virtual", "--scale=2", std::string("--aspect=") + GetParam().aspect,
                        "--keys=esc@1000000p", "--snapshot=held.png", "--hash=frames.md5", "demo.flc", "0"});
    client_->type(XK_p);
    const WindowPixels paused = settled_screen();
    client_->type(XK_n);  // on to the next frame end, and held there
    EXPECT_TRUE(eventually([&] { return !(screen() == paused); })) << "the step moved nothing";
    WindowPixels shown = settled_screen();
    client_->type(XK_Escape);  // while held: the program runs on to read it
    ASSERT_TRUE(child->wait(window_limit));
    ASSERT_EQ(child->exit_status(), 0) << child->err();

    const size_t frame = frame_lines(dir_.file("frames.md5"));
    ASSERT_GT(frame, 0u);
    ChildSetup again;
    again.dir = dir_.path();
    again.args = {"--display=none",
                  "--quiet",
                  "--clock=virtual",
                  "--keys=esc@" + std::to_string(frame) + "p",
                  "--snapshot=again.png",
                  "demo.flc",
                  "0"};
    Child rerun(again);
    ASSERT_TRUE(rerun.wait(window_limit));
    ASSERT_EQ(rerun.exit_status(), 0) << rerun.err();

    auto held = fixture::read_indexed_png(dir_.file("held.png").string());
    auto snapshot = fixture::read_indexed_png(dir_.file("again.png").string());
    ASSERT_TRUE(held && snapshot);
    EXPECT_EQ(*held, *snapshot) << "frame " << frame;
    WindowPixels expected = GetParam().expected(*snapshot);
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    EXPECT_TRUE(shown == expected) << "the window at frame " << frame << " is not its snapshot, scaled";
}

INSTANTIATE_TEST_SUITE_P(Aspects, HeldFrameOnXvfb,
                         testing::Values(HeldFrameCase{"square", doubled}, HeldFrameCase{"crt", stretched}),
                         [](const testing::TestParamInfo<HeldFrameCase>& info) {
                             return std::string(info.param.aspect);
                         });

// Closing the window types Esc: the program restores the text mode and
// clears the screen as always, and its own exit status comes back.
TEST_F(WindowOnXvfb, ClosingTheWindowEndsThroughTheProgramsOwnPath) {
    auto child = start({"--trace=run.trace", "demo.flc", "0"});
    pause_for(1000ms);
    client_->request_close();
    ASSERT_TRUE(child->wait(window_limit));
    EXPECT_EQ(child->exit_status(), 0) << child->err();
    EXPECT_NE(child->out().find("\x1b[2J"), std::string::npos) << "the program's own clear screen";
    std::ifstream trace(dir_.file("run.trace"));
    std::stringstream text;
    text << trace.rdbuf();
    EXPECT_NE(text.str().find("int16 00 read -> ax=011B"), std::string::npos) << "the program read the Esc";
}

// Pause holds picture and tick count (the overlay shows them), a step
// moves one frame end (one --frames picture) and holds again, and p plays
// on.
TEST_F(WindowOnXvfb, PauseHoldsStepMovesOneFrameResumePlaysOn) {
    auto child = start({"--scale=1", "--overlay", "--frames=frames", "demo.flc", "0"});
    ASSERT_TRUE(eventually([&] { return files_in("frames") > 0; }));
    WindowPixels a = screen();
    EXPECT_TRUE(eventually([&] { return !(screen() == a); })) << "playing: the picture moves";

    client_->type(XK_p);
    WindowPixels held = settled_screen();
    size_t frames_held = files_in("frames");
    pause_for(1500ms);
    EXPECT_TRUE(screen() == held) << "paused: the picture and the overlay's tick count hold";
    EXPECT_EQ(files_in("frames"), frames_held);

    client_->type(XK_n);
    EXPECT_TRUE(eventually([&] { return files_in("frames") == frames_held + 1; })) << "step: one frame end";
    EXPECT_TRUE(eventually([&] { return !(screen() == held); })) << "step: one frame on";
    WindowPixels stepped = settled_screen();
    EXPECT_EQ(files_in("frames"), frames_held + 1);
    pause_for(1000ms);
    EXPECT_TRUE(screen() == stepped) << "step: held again";
    EXPECT_EQ(files_in("frames"), frames_held + 1);

    client_->type(XK_p);
    EXPECT_TRUE(eventually([&] { return files_in("frames") > frames_held + 3; })) << "resumed: plays on";
    client_->type(XK_Escape);
    ASSERT_TRUE(child->wait(window_limit));
    EXPECT_EQ(child->exit_status(), 0) << child->err();
}

// The keys every ffplay or mpv user presses first. The title follows the
// run; Space pauses (the title says so, the picture holds); s saves the
// picture shown, which is the last frame end's (--frames), as an indexed
// PNG under the first free number; Esc while paused ends the run.
TEST_F(WindowOnXvfb, SpaceSaveAndEscWhilePaused) {
    dir_.write("flicplay-00001.png", std::string("the user's"));
    auto child = start({"--scale=1", "--frames=frames", "demo.flc", "0"});
    const std::regex playing("demo\\.flc: frame [0-9]+ of 220");
    EXPECT_TRUE(eventually([&] { return std::regex_match(client_->title(), playing); })) << client_->title();

    client_->type(XK_space);
    EXPECT_TRUE(eventually([&] { return client_->title().find(", paused") != std::string::npos; })) << client_->title();
    const WindowPixels held = settled_screen();
    const size_t frames_held = files_in("frames");
    pause_for(1000ms);
    EXPECT_TRUE(screen() == held) << "Space: the picture holds";
    EXPECT_EQ(files_in("frames"), frames_held);

    client_->type(XK_s);
    ASSERT_TRUE(fixture::wait_for_file(dir_.file("flicplay-00002.png"), 10s));
    char last[32];
    std::snprintf(last, sizeof last, "frames/%05zu.png", frames_held);
    ASSERT_TRUE(
        eventually([&] { return fixture::read_indexed_png(dir_.file("flicplay-00002.png").string()).has_value(); }));
    auto saved = fixture::read_indexed_png(dir_.file("flicplay-00002.png").string());
    auto frame = fixture::read_indexed_png(dir_.file(last).string());
    ASSERT_TRUE(saved && frame);
    EXPECT_TRUE(*saved == *frame) << "s saves the picture shown, the last frame end's";
    std::ifstream users(dir_.file("flicplay-00001.png"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(users), {}), "the user's");

    client_->type(XK_Escape);
    ASSERT_TRUE(child->wait(window_limit)) << "Esc while paused did not end the run";
    EXPECT_EQ(child->exit_status(), 0) << child->err();
    EXPECT_NE(child->err().find("saved flicplay-00002.png"), std::string::npos) << child->err();
}

// f toggles full screen as in ffplay and mpv, a double click too, and F11
// and Alt+Enter beside them; the mouse cursor hides in full screen. (With
// no window manager on this server the window keeps its size: the cursor
// tells the state.)
struct FullScreenCase {
    const char* name;
    std::function<void(fixture::XClient&)> toggle;
};

class FullScreenOnXvfb : public WindowOnXvfb, public testing::WithParamInterface<FullScreenCase> {};

TEST_P(FullScreenOnXvfb, TogglesAndHidesTheCursor) {
    auto child = start({"--scale=2", "demo.flc", "0"});
    // Where it stays: a click must land in it.
    EXPECT_TRUE(eventually([&] { return screen().width == 640 && screen().height == 480; }));
    pause_for(300ms);
    EXPECT_TRUE(eventually([&] { return client_->cursor_shown_over_window(); })) << "a window shows the cursor";
    GetParam().toggle(*client_);
    EXPECT_TRUE(eventually([&] { return !client_->cursor_shown_over_window(); })) << "full screen: no cursor";
    GetParam().toggle(*client_);
    EXPECT_TRUE(eventually([&] { return client_->cursor_shown_over_window(); })) << "back in the window";
    client_->type(XK_Escape);
    ASSERT_TRUE(child->wait(window_limit));
    EXPECT_EQ(child->exit_status(), 0) << child->err();
}

INSTANTIATE_TEST_SUITE_P(Toggles, FullScreenOnXvfb,
                         testing::Values(FullScreenCase{"f", [](fixture::XClient& x) { x.type(XK_f); }},
                                         FullScreenCase{"double_click", [](fixture::XClient& x) { x.double_click(); }},
                                         FullScreenCase{"f11", [](fixture::XClient& x) { x.type(XK_F11); }}),
                         [](const testing::TestParamInfo<FullScreenCase>& info) {
                             return std::string(info.param.name);
                         });

// A --scale whose window would not fit the 1280 x 1024 screen: the largest
// that does (4: 1280 x 960), with a word why.
TEST_F(WindowOnXvfb, ScaleLargerThanTheScreenIsReduced) {
    auto child = start({"--scale=9", "demo.flc", "0"}, false);
    EXPECT_TRUE(eventually([&] { return screen().width == 1280 && screen().height == 960; }))
        << screen().width << "x" << screen().height;
    client_->type(XK_Escape);
    ASSERT_TRUE(child->wait(window_limit));
    EXPECT_EQ(child->exit_status(), 0) << child->err();
    EXPECT_NE(child->err().find("--scale=9 does not fit the screen (1280x1024): the picture is shown at 4"),
              std::string::npos)
        << child->err();
}

// A batch in the window: > ends the file playing (the program's own way,
// on Esc) and the next one starts, < goes back to the one before, q ends
// the whole batch. The trace names the files in the order they were opened.
TEST_F(WindowOnXvfb, BatchKeysMoveThroughTheFilesAndQEndsIt) {
    for (const char* name : {"a.flc", "b.flc", "c.flc"}) fs::copy_file(dir_.file("demo.flc"), dir_.file(name));
    auto child = start({"--trace=run.trace", "--frames=frames", "--each=0", "a.flc", "b.flc", "c.flc"});
    // Some 30 frame ends (1.6 s) after a key: long past the one it was read at.
    auto plays_on = [&] {
        const size_t n = files_in("frames");
        return eventually([&] { return files_in("frames") > n + 30; });
    };
    ASSERT_TRUE(eventually([&] { return files_in("frames") > 0; }));
    client_->type(XK_greater);
    EXPECT_TRUE(plays_on());
    client_->type(XK_less);
    EXPECT_TRUE(plays_on());
    client_->type(XK_q);
    ASSERT_TRUE(child->wait(window_limit));
    EXPECT_EQ(child->exit_status(), 0) << child->err();
    std::ifstream trace(dir_.file("run.trace"));
    std::vector<std::string> opened;
    for (std::string line; std::getline(trace, line);) {
        const size_t at = line.find("open \"");
        if (at != std::string::npos && line.find("CHUNK.NFO") == std::string::npos)
            opened.push_back(line.substr(at + 6, 5));
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"a.flc", "b.flc", "a.flc"}));
}

// Closing the window in a batch ends the file playing its own way and the
// batch with it: no other file is opened.
TEST_F(WindowOnXvfb, ClosingTheWindowEndsTheWholeBatch) {
    fs::copy_file(dir_.file("demo.flc"), dir_.file("other.flc"));
    auto child = start({"--trace=run.trace", "--each=0", "demo.flc", "other.flc"});
    pause_for(1000ms);
    client_->request_close();
    ASSERT_TRUE(child->wait(window_limit));
    EXPECT_EQ(child->exit_status(), 0) << child->err();
    std::ifstream trace(dir_.file("run.trace"));
    std::stringstream text;
    text << trace.rdbuf();
    EXPECT_NE(text.str().find("open \"demo.flc\""), std::string::npos);
    EXPECT_EQ(text.str().find("open \"other.flc\""), std::string::npos) << "the batch went on";
}

double modified_seconds(const fs::path& file) {
    auto t = fs::last_write_time(file);
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Double speed from the window's + key: a pass of the demo (220 frames of
// one tick) takes half the wall time. Pass 1 plays at x1; + is pressed in
// pass 2, so pass 3 plays at x2 throughout. Each is timed from the
// --frames picture of its first frame end to that of its last, and pass 1
// against a pass with no display, timed the same way: the window's waits
// keep the file's own pace.
TEST_F(WindowOnXvfb, DoubleSpeedHalvesAPassOfTheDemo) {
    ChildSetup headless;
    headless.dir = dir_.path();
    headless.args = {"--display=none", "--quiet", "--frames=headless", "demo.flc", "1"};
    Child reference(headless);
    ASSERT_TRUE(reference.wait(60s));
    ASSERT_EQ(reference.exit_status(), 0) << reference.err();

    auto child = start({"--scale=1", "--frames=frames", "demo.flc", "3"});
    ASSERT_TRUE(fixture::wait_for_file(dir_.file("frames/00230.png"), 60s));
    client_->type(XK_plus);
    ASSERT_TRUE(child->wait(60s));
    ASSERT_EQ(child->exit_status(), 0) << child->err();
    auto at = [&](int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/%05d.png", frame);
        return modified_seconds(dir_.file(name));
    };
    const double pass_1 = at(220) - at(1), pass_3 = at(660) - at(441);
    const double headless_pass =
        modified_seconds(dir_.file("headless/00220.png")) - modified_seconds(dir_.file("headless/00001.png"));
    RecordProperty("pass_1_seconds", std::to_string(pass_1));
    RecordProperty("pass_3_seconds", std::to_string(pass_3));
    RecordProperty("headless_pass_seconds", std::to_string(headless_pass));
    EXPECT_NEAR(pass_1 / headless_pass, 1.0, 0.025) << "pass 1 " << pass_1 << " s, headless " << headless_pass << " s";
    EXPECT_NEAR(pass_3 / pass_1, 0.5, 0.025) << "pass 1 " << pass_1 << " s, pass 3 " << pass_3 << " s";
}

}  // namespace

namespace {

// The frame end the window's title tells ("demo.flc: frame 17 of 220,
// pass 2, paused"), counted across passes of 220; 0 before one.
uint32_t titled_frame_end(const std::string& title) {
    const size_t at = title.find(": frame ");
    if (at == std::string::npos) return 0;
    const auto frame = uint32_t(std::stoul(title.substr(at + 8)));
    const size_t pass_at = title.find("pass ");
    const uint32_t pass = pass_at == std::string::npos ? 1 : uint32_t(std::stoul(title.substr(pass_at + 5)));
    return (pass - 1) * 220 + frame;
}

}  // namespace

// Seeks by replay: Left from a pause shows the previous frame end and Home
// the first, each as --frames wrote it, scaled; the title tells where.
TEST_F(WindowOnXvfb, LeftShowsThePreviousFrameEndHomeTheFirst) {
    auto child = start({"--scale=2", "--aspect=square", "demo.flc", "0"});  // the real clock: a few frames a second
    pause_for(500ms);
    client_->type(XK_p);
    settled_screen();
    uint32_t held = 0;
    ASSERT_TRUE(eventually([&] { return (held = titled_frame_end(client_->title())) > 1; })) << client_->title();

    ChildSetup reference;
    reference.dir = dir_.path();
    reference.args = {
        "--display=none", "--quiet", "--clock=virtual", "--keys=esc@" + std::to_string(held + 1) + "p", "--frames=ref",
        "demo.flc",       "0"};
    Child run(reference);
    ASSERT_TRUE(run.wait(window_limit));
    auto frame_file = [&](uint32_t n) {
        char name[16];
        std::snprintf(name, sizeof name, "%05u.png", n);
        return fixture::read_indexed_png(dir_.file("ref").string() + "/" + name);
    };

    client_->type(XK_Left);
    EXPECT_TRUE(eventually([&] { return titled_frame_end(client_->title()) == held - 1; })) << client_->title();
    auto previous = frame_file(held - 1);
    ASSERT_TRUE(previous.has_value());
    EXPECT_TRUE(settled_screen() == doubled(*previous)) << "Left: frame end " << held - 1;

    client_->type(XK_Home);
    EXPECT_TRUE(eventually([&] { return titled_frame_end(client_->title()) == 1; })) << client_->title();
    auto first = frame_file(1);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(settled_screen() == doubled(*first)) << "Home: the first frame end";

    client_->type(XK_Escape);  // ends a pause too
    ASSERT_TRUE(child->wait(window_limit));
    EXPECT_EQ(child->exit_status(), 0) << child->err();
}
