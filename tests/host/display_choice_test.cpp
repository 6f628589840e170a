// Which display a run gets when the display server named does not answer:
// --display=window refuses at once (status 2, saying so) instead of
// opening an invisible window on SDL's offscreen driver; --display=auto
// plays in the terminal or headless and says why. ctest's timeout for this
// file is far above the fraction of a second these take: a run that waited
// for a display server to time out would fail it. And key s in the
// terminal of a folder that cannot take the picture: it says why, on the
// terminal's last row, and the run goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "tools/demo_animation.h"

namespace {

using namespace std::chrono_literals;

// A display number no X server has here: no socket file, no lock file, no
// abstract socket (which a server in another mount namespace has too).
std::string dead_display() {
    std::ifstream unix_sockets("/proc/net/unix");
    const std::string sockets{std::istreambuf_iterator<char>(unix_sockets), {}};
    for (int n = 97; n < 200; ++n) {
        const std::string number = std::to_string(n), socket = "/tmp/.X11-unix/X" + number;
        if (!std::filesystem::exists(socket) && !std::filesystem::exists("/tmp/.X" + number + "-lock") &&
            sockets.find("@" + socket + "\n") == std::string::npos)
            return ":" + number;
    }
    return ":199";
}

struct ChoiceCase {
    const char* name;
    std::vector<std::string> args;
    bool dead_display;  // DISPLAY names a server that is not there; else no DISPLAY
    bool terminal;      // standard output a terminal
    int status;
    const char* said;  // on stderr; empty: nothing at all
    bool picture_on_terminal = false;
};

class DisplayChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DisplayChoice, NeverAnInvisibleWindow) {
    const ChoiceCase& c = GetParam();
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    dir.write("demo.flc", flicw::make_demo_flc());
    fixture::ChildSetup setup;
    setup.dir = dir.path();
    setup.args = c.args;
    setup.args.insert(setup.args.end(), {"--clock=virtual", "--keys=esc@5p", "demo.flc", "0"});
    setup.env = {{"DISPLAY", c.dead_display ? std::optional<std::string>(dead_display()) : std::nullopt},
                 {"WAYLAND_DISPLAY", std::nullopt},
                 {"SDL_VIDEODRIVER", std::nullopt},
                 {"TERM", "xterm-256color"}};
    setup.terminal = c.terminal;
    fixture::Child child(setup);
    ASSERT_TRUE(child.wait(20s)) << "still running";
    EXPECT_EQ(child.exit_status(), c.status) << child.err();
    if (*c.said)
        EXPECT_NE(child.err().find(c.said), std::string::npos) << child.err();
    else
        EXPECT_EQ(child.err(), "");
    if (c.terminal) {
        const bool picture = child.terminal_output().find("\xE2\x96\x80") != std::string::npos;
        EXPECT_EQ(picture, c.picture_on_terminal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayChoice,
    testing::Values(
        ChoiceCase{"window_dead_display",
                   {"--display=window"},
                   true,
                   false,
                   2,
                   "cannot open a window: the display server (DISPLAY=:"},
        ChoiceCase{"window_dead_display_quiet", {"--display=window", "--quiet"}, true, false, 2, "does not answer"},
        ChoiceCase{"window_no_display", {"--display=window"}, false, false, 2, "no display server"},
        ChoiceCase{"auto_dead_display_headless",
                   {"--display=auto"},
                   true,
                   false,
                   0,
                   "no window: the display server (DISPLAY=:"},
        ChoiceCase{"auto_dead_display_terminal",
                   {"--display=auto"},
                   true,
                   true,
                   0,
                   "does not answer; playing in the terminal",
                   true},
        ChoiceCase{"auto_dead_display_quiet", {"--display=auto", "--quiet"}, true, false, 0, ""},
        // No display server named: headless as ever, no word about windows.
        ChoiceCase{"auto_no_display", {"--display=auto", "--quiet"}, false, false, 0, ""}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Paused, s in a read-only folder: the terminal's status row says why no
// picture was saved, the folder stays empty, and Esc (while still paused)
// ends the run as ever.
TEST(SavePicture, ReadOnlyFolderSaysWhyInTheTerminal) {
    if (!fixture::running_as_root()) GTEST_SKIP() << "a read-only bind mount needs root";
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("FLICK\r\n"));
    dir.write("demo.flc", flicw::make_demo_flc());
    fixture::ChildSetup setup;
    setup.dir = dir.path();
    setup.args = {"--display=terminal", "--quiet", "demo.flc", "0"};
    setup.env = {{"TERM", "xterm-256color"}};
    setup.terminal = true;
    setup.read_only_folder = dir.path();
    fixture::Child child(setup);
    auto shows = [&](const std::string& text) {
        for (int i = 0; i < 400; ++i) {
            if (child.terminal_output().find(text) != std::string::npos) return true;
            if (child.ended()) return false;
            std::this_thread::sleep_for(25ms);
        }
        return false;
    };
    if (!shows("\xE2\x96\x80") && child.wait(1s) && child.setup_failed()) GTEST_SKIP() << "no read-only mount here";
    child.type_on_terminal("p");
    child.type_on_terminal("s");
    EXPECT_TRUE(shows("cannot save flicplay-00001.png: the file system is read-only"))
        << child.terminal_output().size();
    child.type_on_terminal("\x1b");
    ASSERT_TRUE(child.wait(20s)) << "Esc while paused did not end the run";
    EXPECT_EQ(child.exit_status(), 0) << child.err();
    EXPECT_FALSE(std::filesystem::exists(dir.file("flicplay-00001.png")));
}

}  // namespace
