// The desktop entry's command line run as a file manager runs it on two
// selected files (%F), on a real X server (Xvfb), in a folder without
// CHUNK.NFO: it opens a window (a window that cannot open is status 2),
// supplies the marker (without it the program refuses, status 1, and a
// message box waits), and plays every file once, frame for frame as a
// headless batch of the same files does. Skipped where Xvfb is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/x_display.h"
#include "tools/demo_animation.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Far above what a pass of the two demos takes under the virtual clock.
constexpr auto run_limit = 120s;

std::vector<std::string> entry_command() {
    std::ifstream entry(fs::path(FLICPLAY_TEST_DATA) / ".." / ".." / "packaging" / "flicplay.desktop");
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind("Exec=", 0) != 0) continue;
        std::istringstream words(line.substr(5));
        return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    }
    return {};
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopEntryOnXvfb, PlaysEverySelectedFileInAWindowWithoutAMarkerFile) {
    fixture::XvfbServer server(800, 600);
    if (!server.running()) GTEST_SKIP() << "no Xvfb here";
    const std::vector<std::string> command = entry_command();
    ASSERT_GE(command.size(), 2u) << "no Exec line in packaging/flicplay.desktop";
    ASSERT_EQ(command.front(), "flicplay");
    ASSERT_EQ(command.back(), "%F");

    fixture::TempDir dir;
    dir.write("a.flc", flicw::make_demo_flc());
    dir.write("b.fli", flicw::make_demo_fli());
    // The entry's words, and what this test adds to see the frames (options
    // may stand anywhere before the files): the virtual clock, so that the
    // passes take only their decoding, and a hash of every frame end.
    std::vector<std::string> args(command.begin() + 1, command.end() - 1);
    args.insert(args.end(), {"--clock=virtual", "--hash=window.txt", dir.file("a.flc"), dir.file("b.fli")});
    fixture::ChildSetup setup;
    setup.dir = dir.path();
    setup.args = args;
    setup.env = {{"DISPLAY", server.name()}, {"SDL_VIDEODRIVER", std::nullopt}};
    fixture::Child desktop(setup);
    ASSERT_TRUE(desktop.wait(run_limit)) << "still running: a message box?\n" << desktop.err();
    ASSERT_EQ(desktop.exit_status(), 0) << desktop.err();
    EXPECT_FALSE(fs::exists(dir.file("CHUNK.NFO"))) << "the marker was written, not supplied";

    fixture::ChildSetup headless;
    headless.dir = dir.path();
    headless.args = {"--display=none",      "--marker=FLICK",  "--clock=virtual", "--each=1",
                     "--hash=headless.txt", dir.file("a.flc"), dir.file("b.fli")};
    fixture::Child reference(headless);
    ASSERT_TRUE(reference.wait(run_limit));
    ASSERT_EQ(reference.exit_status(), 0) << reference.err();

    const std::string window_hashes = read_text(dir.file("window.txt"));
    EXPECT_FALSE(window_hashes.empty());
    EXPECT_EQ(window_hashes, read_text(dir.file("headless.txt")));
}

}  // namespace
