// --message-box, the desktop entry's option, on a real X server (Xvfb): a
// run that ends on a mistake shows it in a message box and waits for the
// user to close it; every other run, and every run without the option,
// ends without one. Skipped where Xvfb or XTEST is missing.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/x_display.h"
#include "tools/demo_animation.h"

namespace {

using namespace std::chrono_literals;

// Far above what either takes: a box shows in well under a second, and a
// run of one pass of the demo takes a few.
constexpr auto box_limit = 30s;
constexpr auto end_limit = 60s;
const char* const box_title = "flicplay: error";

struct BoxCase {
    const char* name;
    std::vector<std::string> args;
    bool marker_file;  // CHUNK.NFO in the folder
    bool box;          // a message box is expected
    int exit_status;   // once the box, if any, is closed
    const char* said;  // on stderr, as in the box
};

std::ostream& operator<<(std::ostream& out, const BoxCase& c) { return out << c.name; }

const BoxCase box_cases[] = {
    {"unknown_option", {"--message-box", "--displya=window", "demo.flc"}, true, true, 2, "unknown option --displya"},
    {"missing_file",
     {"--message-box", "--display=none", "--marker=FLICK", "gone.fli"},
     false,
     true,
     0,
     "cannot open gone.fli"},
    {"no_marker_file", {"--message-box", "--display=none", "demo.flc", "1"}, false, true, 1, "no CHUNK.NFO"},
    {"output_refused",
     {"--message-box", "--display=none", "--snapshot=demo.flc", "demo.flc", "1"},
     true,
     true,
     2,
     "demo.flc"},
    // The desktop entry's batch: one file of several does not open.
    {"batch_with_a_missing_file",
     {"--message-box", "--display=none", "--clock=virtual", "--marker=FLICK", "--each=1", "demo.flc", "gone.fli"},
     false,
     true,
     0,
     "cannot open gone.fli"},
    {"played", {"--message-box", "--display=none", "--clock=virtual", "demo.flc", "1"}, true, false, 0, ""},
    {"mistake_without_the_option",
     {"--display=none", "--marker=FLICK", "gone.fli"},
     false,
     false,
     0,
     "cannot open gone.fli"},
    // After -- the word is the program's FILE, not the option.
    {"option_after_dashes",
     {"--display=none", "--marker=FLICK", "--", "--message-box"},
     false,
     false,
     0,
     "cannot open --message-box"},
};

class MessageBoxOnXvfb : public testing::TestWithParam<BoxCase> {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<fixture::XvfbServer>(800, 600); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_->running()) GTEST_SKIP() << "no Xvfb here";
        // SDL draws the box's text with the server's core fonts.
        if (!std::filesystem::exists("/usr/share/fonts/X11/misc")) {
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
                FAIL() << "no X core fonts (xfonts-base)";
            GTEST_SKIP() << "no X core fonts (xfonts-base) for the box's text";
        }
        client_ = std::make_unique<fixture::XClient>(server_->name());
        if (!client_->connected() || !client_->can_type()) GTEST_SKIP() << "no X connection with XTEST";
    }

    static std::unique_ptr<fixture::XvfbServer> server_;
    std::unique_ptr<fixture::XClient> client_;
    fixture::TempDir dir_;
};

std::unique_ptr<fixture::XvfbServer> MessageBoxOnXvfb::server_;

TEST_P(MessageBoxOnXvfb, ShowsAMistakeAndOnlyAMistake) {
    const BoxCase& c = GetParam();
    if (c.marker_file) dir_.write("CHUNK.NFO", std::string("FLICK\r\n"));
    dir_.write("demo.flc", flicw::make_demo_flc());
    fixture::ChildSetup setup;
    setup.dir = dir_.path();
    setup.args = c.args;
    setup.env = {{"DISPLAY", server_->name()}, {"SDL_VIDEODRIVER", std::nullopt}};
    fixture::Child child(setup);
    if (c.box) {
        ASSERT_TRUE(client_->wait_for_window(box_title, box_limit)) << "no message box; stderr:\n" << child.err();
        // The box holds the run until the user closes it.
        EXPECT_FALSE(child.wait(300ms)) << "ended before the box was closed";
        client_->type(XK_Return);
    }
    ASSERT_TRUE(child.wait(end_limit)) << (c.box ? "Return did not close the box" : "still running: a box?");
    EXPECT_EQ(child.exit_status(), c.exit_status) << child.err();
    EXPECT_NE(child.err().find(c.said), std::string::npos) << child.err();
    if (!c.box) {
        EXPECT_FALSE(client_->wait_for_window(box_title, 0ms)) << "a box stayed on screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, MessageBoxOnXvfb, testing::ValuesIn(box_cases),
                         [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

}  // namespace
