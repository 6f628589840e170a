// The terminal front end: where the picture goes, which cells a draw
// writes, how key bytes become BIOS words, and that the terminal comes back
// as it was however the process ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "host/terminal/terminal_canvas.h"
#include "host/terminal/terminal_colours.h"
#include "host/terminal/terminal_key_decoder.h"
#include "host/terminal/terminal_session.h"
#include "support/input_recorder.h"

namespace {

// ---------------------------------------------------------------- layout

struct LayoutCase {
    const char* name;
    int picture_width, picture_height, columns, rows;
    bool crt_aspect;
    host::TerminalLayout expected;
};

class TerminalLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(TerminalLayoutTest, FitsAndCentres) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(host::fit_terminal(c.picture_width, c.picture_height, c.columns, c.rows, c.crt_aspect), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TerminalLayoutTest,
                         testing::Values(
                             // 24 rows hold 48 pixel rows; 4:3 of that is 64 columns.
                             LayoutCase{"height_bound_crt", 320, 200, 80, 24, true, {8, 0, 64, 48}},
                             // A tall terminal: the width bounds, the picture sits in the middle.
                             LayoutCase{"width_bound_crt", 320, 200, 80, 100, true, {0, 35, 80, 60}},
                             // Square pixels keep 320:200 = 1.6.
                             LayoutCase{"height_bound_square", 320, 200, 80, 24, false, {2, 0, 76, 48}},
                             // Text mode pictures take the same 4:3 screen.
                             LayoutCase{"text_mode_crt", 720, 400, 200, 50, true, {33, 0, 133, 100}},
                             LayoutCase{"no_room", 320, 200, 0, 24, true, {0, 0, 0, 0}}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- canvas

// A picture of `w` x `h` whose pixel (x, y) is colour index x + y * w, and
// whose palette makes every index a distinct colour.
pc::Picture numbered_picture(int w, int h) {
    pc::Picture p;
    p.width = w;
    p.height = h;
    for (int i = 0; i < w * h; ++i) p.pixels.push_back(uint8_t(i));
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
    return p;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// A canvas whose terminal shows an 8 x 4 picture one pixel per half cell.
struct OneToOneCanvas : testing::Test {
    host::TerminalCanvas canvas;
    pc::Picture picture = numbered_picture(8, 4);
    void SetUp() override { canvas.resize(8, 2, false); }
};

TEST_F(OneToOneCanvas, FirstDrawClearsAndFillsEveryCell) {
    std::string out = canvas.draw(picture);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_EQ(count_of(out, "\xE2\x96\x80"), 16u);  // 8 x 2 cells, each two colours
}

TEST_F(OneToOneCanvas, UnchangedPictureWritesNothing) {
    canvas.draw(picture);
    EXPECT_EQ(canvas.draw(picture), "");
}

TEST_F(OneToOneCanvas, TwoPixelsOfOneCellRedrawThatCellOnly) {
    canvas.draw(picture);
    // Pixels (5, 2) and (5, 3) are the upper and lower half of the cell in
    // row 2, column 6 (1-based).
    picture.pixels[2 * 8 + 5] = 200;
    picture.pixels[3 * 8 + 5] = 201;
    std::string out = canvas.draw(picture);
    EXPECT_EQ(out, "\x1b[2;6H\x1b[38;2;200;55;120;48;2;201;54;127m\xE2\x96\x80");
}

TEST_F(OneToOneCanvas, PaletteChangeRedrawsOnlyCellsOfThatColour) {
    canvas.draw(picture);
    picture.palette[9] = {1, 2, 3};  // pixel (1, 1): the lower half of cell row 1, column 2
    std::string out = canvas.draw(picture);
    EXPECT_EQ(count_of(out, "\xE2\x96\x80"), 1u);
    EXPECT_NE(out.find("\x1b[1;2H"), std::string::npos);
    EXPECT_NE(out.find("48;2;1;2;3m"), std::string::npos);
}

TEST_F(OneToOneCanvas, ResizeRedrawsEverything) {
    canvas.draw(picture);
    canvas.resize(8, 2, false);
    EXPECT_EQ(count_of(canvas.draw(picture), "\xE2\x96\x80"), 16u);
}

// ---------------------------------------------------------------- colours

struct DepthCase {
    const char* name;
    const char* colorterm;
    std::optional<int> terminfo_colours;
    host::ColourDepth expected;
};

class ColourDepthTest : public testing::TestWithParam<DepthCase> {};

TEST_P(ColourDepthTest, FromColortermThenTerminfo) {
    const DepthCase& c = GetParam();
    EXPECT_EQ(host::colour_depth_for(c.colorterm, c.terminfo_colours), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, ColourDepthTest,
    testing::Values(DepthCase{"colorterm_truecolor", "truecolor", 8, host::ColourDepth::truecolour},
                    DepthCase{"colorterm_24bit", "24bit", std::nullopt, host::ColourDepth::truecolour},
                    DepthCase{"xterm_256color", nullptr, 256, host::ColourDepth::xterm256},
                    DepthCase{"colorterm_other_word", "yes", 256, host::ColourDepth::xterm256},
                    DepthCase{"xterm_direct", nullptr, 1 << 24, host::ColourDepth::truecolour},
                    DepthCase{"xterm_16color", nullptr, 16, host::ColourDepth::ansi16},
                    DepthCase{"linux_console_8", nullptr, 8, host::ColourDepth::ansi16},
                    DepthCase{"no_entry", nullptr, std::nullopt, host::ColourDepth::ansi16}),
    [](const testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

struct NearestCase {
    const char* name;
    pc::Rgb colour;
    int xterm256, ansi16;
};

class NearestColourTest : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestColourTest, InEachPalette) {
    const NearestCase& c = GetParam();
    EXPECT_EQ(host::nearest_xterm256(c.colour), c.xterm256);
    EXPECT_EQ(host::nearest_ansi16(c.colour), c.ansi16);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, NearestColourTest,
    testing::Values(NearestCase{"black", {0, 0, 0}, 16, 0}, NearestCase{"white", {255, 255, 255}, 231, 15},
                    NearestCase{"bright_red", {255, 0, 0}, 196, 9}, NearestCase{"dark_red", {200, 10, 0}, 160, 1},
                    // A grey between cube levels: the ramp is nearer.
                    NearestCase{"mid_grey", {128, 128, 128}, 244, 8}, NearestCase{"dac_blue", {0, 0, 170}, 19, 4},
                    NearestCase{"dac_brown", {170, 85, 0}, 130, 1}),
    [](const testing::TestParamInfo<NearestCase>& info) { return std::string(info.param.name); });

// Every SGR parameter list of `out` (between ESC [ and m).
std::vector<std::string> sgr_lists(const std::string& out) {
    std::vector<std::string> lists;
    static const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), sgr); it != std::sregex_iterator(); ++it)
        lists.push_back((*it)[1]);
    return lists;
}

struct DepthSequenceCase {
    const char* name;
    host::ColourDepth depth;
    const char* allowed;  // every colour parameter list matches this
};

class CanvasDepthTest : public testing::TestWithParam<DepthSequenceCase> {};

// The demo-like numbered picture drawn at each depth uses only that depth's
// sequences: a 256-colour terminal would show 24-bit ones wrongly.
TEST_P(CanvasDepthTest, WritesOnlyItsOwnSequences) {
    host::TerminalCanvas canvas;
    canvas.set_depth(GetParam().depth);
    canvas.resize(16, 8, false);
    const std::string out = canvas.draw(numbered_picture(16, 16));
    const std::regex allowed(GetParam().allowed);
    size_t colours = 0;
    for (const std::string& list : sgr_lists(out)) {
        if (list == "0") continue;  // the reset before the first draw
        ++colours;
        EXPECT_TRUE(std::regex_match(list, allowed)) << list;
    }
    EXPECT_GT(colours, 8u);
}

INSTANTIATE_TEST_SUITE_P(
    Depths, CanvasDepthTest,
    testing::Values(DepthSequenceCase{"truecolour", host::ColourDepth::truecolour,
                                      "((38|48);2;[0-9]+;[0-9]+;[0-9]+)(;(48);2;[0-9]+;[0-9]+;[0-9]+)?"},
                    DepthSequenceCase{"xterm256", host::ColourDepth::xterm256, "((38|48);5;[0-9]+)(;48;5;[0-9]+)?"},
                    DepthSequenceCase{"ansi16", host::ColourDepth::ansi16,
                                      "(3[0-7]|9[0-7]|4[0-7]|10[0-7])(;(4[0-7]|10[0-7]))?"}),
    [](const testing::TestParamInfo<DepthSequenceCase>& info) { return std::string(info.param.name); });

// A white line one pixel wide on black, reduced 5:1 to an 80 x 24
// terminal: each half cell takes the mean of the pixels it covers, so the
// line stays a (grey) line in every row. Picking one pixel per cell would
// miss it in every cell whose sample falls beside it.
TEST(TerminalCanvasAveraging, ThinLinesStayLines) {
    for (int line_x : {0, 161, 163, 319}) {
        pc::Picture p;
        p.width = 320;
        p.height = 200;
        p.pixels.assign(320 * 200, 0);
        p.palette[1] = {255, 255, 255};
        for (int y = 0; y < 200; ++y) p.pixels[size_t(y * 320 + line_x)] = 1;
        host::TerminalCanvas canvas;
        canvas.resize(80, 24, false);
        const std::string out = canvas.draw(p);
        // Every cell row has a grey cell: a space on a grey background
        // (both halves on the line), a fifth or a quarter of white.
        static const std::regex grey("48;2;(51|64);(51|64);(51|64)m ");
        const auto greys = std::distance(std::sregex_iterator(out.begin(), out.end(), grey), std::sregex_iterator());
        EXPECT_EQ(greys, canvas.layout().height / 2) << "line at x " << line_x;
    }
}

// The status row is the terminal's last, plain text, the picture above it;
// an unchanged picture and status write nothing, a new status only its row.
TEST(TerminalCanvasStatus, TextOnItsOwnRow) {
    host::TerminalCanvas canvas;
    canvas.resize(80, 24, true, true);
    pc::Picture p = numbered_picture(320, 200);
    std::string out = canvas.draw(p, "F 12 R 0 T 20 x1");
    EXPECT_EQ(canvas.layout().top + canvas.layout().height / 2, 23) << "the picture ends above the last row";
    EXPECT_NE(out.find("\x1b[0m\x1b[24;1HF 12 R 0 T 20 x1\x1b[K"), std::string::npos);
    EXPECT_EQ(canvas.draw(p, "F 12 R 0 T 20 x1"), "");
    EXPECT_EQ(canvas.draw(p, "saved flicplay-00001.png"), "\x1b[0m\x1b[24;1Hsaved flicplay-00001.png\x1b[K");
    // Too long for the row: cut, so that the terminal does not scroll.
    canvas.resize(10, 24, true, true);
    out = canvas.draw(p, "0123456789abc");
    EXPECT_NE(out.find("\x1b[24;1H012345678\x1b[K"), std::string::npos);
}

// ---------------------------------------------------------------- keys

// Bytes as they arrive: at a host time, or a read that found nothing.
struct KeyStep {
    const char* bytes;  // nullptr: an empty read
    int64_t at_ms;
};

struct KeyCase {
    const char* name;
    std::vector<KeyStep> steps;
    std::vector<uint16_t> keys;
    int quit_requests = 0;
};

class TerminalKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TerminalKeyTest, Decodes) {
    const KeyCase& c = GetParam();
    host::TerminalKeyDecoder decoder;
    fixture::InputRecorder sink;
    for (const KeyStep& step : c.steps) {
        int64_t now = step.at_ms * 1'000'000;
        if (step.bytes)
            decoder.feed(step.bytes, now, sink);
        else
            decoder.idle(now, sink);
    }
    EXPECT_EQ(sink.keys, c.keys);
    EXPECT_EQ(sink.quit_requests, c.quit_requests);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TerminalKeyTest,
    testing::Values(
        KeyCase{"letters_and_capitals", {{"aZ", 0}}, {0x1E61, 0x2C5A}},
        KeyCase{"digits_and_shifted_digits", {{"1!0)", 0}}, {0x0231, 0x0221, 0x0B30, 0x0B29}},
        KeyCase{"enter_space_tab_backspace", {{"\r \t\x7f\b", 0}}, {0x1C0D, 0x3920, 0x0F09, 0x0E08, 0x0E08}},
        KeyCase{"lone_escape_after_the_wait", {{"\x1b", 0}, {nullptr, 31}}, {0x011B}},
        KeyCase{"escape_waits_for_more", {{"\x1b", 0}, {nullptr, 10}}, {}},
        KeyCase{"escape_then_a_key_later", {{"\x1b", 0}, {"q", 50}}, {0x011B, 0x1071}},
        KeyCase{"escape_twice", {{"\x1b\x1b", 0}, {nullptr, 40}}, {0x011B, 0x011B}},
        KeyCase{"alt_key_is_the_key", {{"\x1bx", 0}}, {0x2D78}},
        KeyCase{"arrows_csi", {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}}, {0x4800, 0x5000, 0x4D00, 0x4B00}},
        KeyCase{"arrows_ss3", {{"\x1bOA\x1bOD", 0}}, {0x4800, 0x4B00}},
        KeyCase{"arrow_split_over_reads", {{"\x1b", 0}, {"[A", 5}}, {0x4800}},
        KeyCase{"arrow_with_shift_modifier", {{"\x1b[1;2B", 0}}, {0x5000}},
        KeyCase{"f1_to_f4_ss3", {{"\x1bOP\x1bOS", 0}}, {0x3B00, 0x3E00}},
        KeyCase{"function_keys_tilde", {{"\x1b[15~\x1b[21~\x1b[23~\x1b[24~", 0}}, {0x3F00, 0x4400, 0x8500, 0x8600}},
        KeyCase{"shift_f1_xterm", {{"\x1b[1;2P", 0}}, {0x5400}},
        KeyCase{"linux_console_f1", {{"\x1b[[A", 0}}, {0x3B00}},
        KeyCase{"unknown_sequence_dropped", {{"\x1b[99~a", 0}}, {0x1E61}},
        KeyCase{"ctrl_c_is_a_quit_request", {{"\x03", 0}, {"\x03", 1}}, {}, 2}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the terminal given back

// A pseudo-terminal whose slave side becomes a child's controlling
// terminal, standard input and output.
struct PseudoTerminal {
    int master = -1;
    std::string slave_name;
    PseudoTerminal() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave_name = ptsname(master);
    }
    ~PseudoTerminal() {
        if (master >= 0) close(master);
    }
    // In the child: a new session with the slave as its terminal.
    void become_child_terminal() const {
        setsid();
        int slave = open(slave_name.c_str(), O_RDWR);
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        if (slave > 2) close(slave);
    }
    // Everything the child wrote, until it has exited and the slave closed.
    std::string drain() const {
        std::string out;
        char buffer[4096];
        while (true) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, size_t(n));
        }
        return out;
    }
};

enum class ExitPath { destructor, exit_call, sigterm, sighup };

struct ExitCase {
    const char* name;
    ExitPath path;
    bool program_output_follows;  // the held standard output is written after the terminal is back
    int signal_number;            // the child's death, 0: a normal exit
};

class TerminalGivenBackTest : public testing::TestWithParam<ExitCase> {};

TEST_P(TerminalGivenBackTest, RestoresModeAndScreen) {
    const ExitCase& c = GetParam();
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slave_name.empty());
    // The slave stays open here too, to read its mode after the child ends.
    int slave = open(pty.slave_name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    tcgetattr(slave, &before);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pty.become_child_terminal();
        host::StdoutConsole program_output;
        auto session = host::TerminalSession::open(&program_output);
        if (!session) _exit(99);
        session->write("PICTURE");
        program_output.write("\x1b[2J", 4);
        switch (c.path) {
        case ExitPath::destructor: session.reset(); _exit(0);
        case ExitPath::exit_call: session.release(); exit(0);
        case ExitPath::sigterm: raise(SIGTERM); break;
        case ExitPath::sighup: raise(SIGHUP); break;
        }
        _exit(98);
    }
    int status = 0;
    waitpid(child, &status, 0);
    termios after{};
    tcgetattr(slave, &after);
    close(slave);
    std::string out = pty.drain();

    if (c.signal_number) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.signal_number);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    size_t picture = out.find("PICTURE");
    size_t leave = out.find("\x1b[?1049l");
    ASSERT_NE(picture, std::string::npos);
    ASSERT_NE(leave, std::string::npos);
    EXPECT_LT(out.find("\x1b[?1049h"), picture);
    EXPECT_LT(picture, leave);
    size_t program = out.find("\x1b[2J");
    if (c.program_output_follows) {
        ASSERT_NE(program, std::string::npos);
        EXPECT_GT(program, leave);
    } else {
        EXPECT_EQ(program, std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, TerminalGivenBackTest,
                         testing::Values(ExitCase{"destructor", ExitPath::destructor, true, 0},
                                         ExitCase{"exit_call", ExitPath::exit_call, true, 0},
                                         ExitCase{"sigterm", ExitPath::sigterm, false, SIGTERM},
                                         ExitCase{"sighup", ExitPath::sighup, false, SIGHUP}),
                         [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST(TerminalSessionTest, NoticesANewSize) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slave_name.empty());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pty.become_child_terminal();
        auto session = host::TerminalSession::open();
        if (!session) _exit(99);
        winsize ws{};
        ws.ws_col = 123;
        ws.ws_row = 45;
        ioctl(STDOUT_FILENO, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
        bool noticed = session->take_resize() && !session->take_resize();
        host::TerminalSize size = session->size();
        session.reset();
        _exit(noticed && size.columns == 123 && size.rows == 45 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    pty.drain();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
