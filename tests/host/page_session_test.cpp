// The web page's run, without a browser: the hash list it keeps equals the
// one flicplay --hash writes, its kept picture is the frame end asked for,
// Esc and an abandoned run end it at once, and the names and keys the page
// hands over reach the program as on DOS.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/formats/frame_hash.h"
#include "pc/bios/keyboard.h"
#include "pc/platform/stand_in_doors.h"
#include "support/binary_run.h"
#include "support/sample_files.h"
#include "support/temp_dir.h"
#include "support/test_name.h"
#include "tools/demo_animation.h"
#include "tools/flic_encoders.h"
#include "web/dom_keys.h"
#include "web/page_session.h"

namespace {

using flicw::Bytes;

struct Animation {
    std::string name;
    Bytes bytes;
};

std::vector<Animation> animations() {
    std::vector<Animation> out = {{"demo.flc", flicw::make_demo_flc()}, {"demo.fli", flicw::make_demo_fli()}};
    // A few shared samples of other kinds, when they are there (all of them
    // are played in a browser by WebPage.hashes).
    for (const char* rel : {"real/pillow_2422.flc", "real/pillow_hopper.fli", "malformed/pillow_fli_overflow.fli"}) {
        const std::filesystem::path path = std::filesystem::path(fixture::shared_samples_dir()) / rel;
        if (std::filesystem::exists(path)) out.push_back({path.filename().string(), fixture::read_file(path)});
    }
    return out;
}

std::string desktop_hash_list(const Animation& a, const std::string& count, bool indices) {
    fixture::TempDir dir;
    dir.write("CHUNK.NFO", std::string("FLICK\n"));
    dir.write(a.name, a.bytes);
    const fixture::BinaryRun run = fixture::run_binary(
        dir.path(), std::string("--display=none --clock=virtual --quiet ") + (indices ? "--hash-indices " : "") +
                        "--hash=list.txt " + fixture::shell_quote(a.name) + " " + count);
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream in(dir.file("list.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

web::PageRunRequest request_for(const Animation& a, std::string count = "1") {
    web::PageRunRequest request;
    request.animation = a.bytes;
    request.file_name = a.name;
    request.count = std::move(count);
    request.clock = pc::ClockKind::virtual_time;
    return request;
}

// ---- what the page keeps equals what the desktop writes ----

struct HashCase {
    Animation animation;
    std::string count;
    bool indices;
};

void PrintTo(const HashCase& c, std::ostream* os) { *os << c.animation.name << " x" << c.count; }

class PageHashList : public testing::TestWithParam<HashCase> {};

TEST_P(PageHashList, EqualsTheDesktopList) {
    const HashCase& c = GetParam();
    web::PageRunRequest request = request_for(c.animation, c.count);
    request.hash_indices = c.indices;
    web::PageSession session(std::move(request));
    const web::PageRunResult result = session.run(nullptr, nullptr, nullptr);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.aborted);
    EXPECT_EQ(session.hash_list(), desktop_hash_list(c.animation, c.count, c.indices));
}

std::vector<HashCase> hash_cases() {
    std::vector<HashCase> cases;
    for (const Animation& a : animations()) cases.push_back({a, "1", false});
    const Animation demo{"demo.flc", flicw::make_demo_flc()};
    cases.push_back({demo, "2", false});  // the second pass starts again from the first frame
    cases.push_back({demo, "1", true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Animations, PageHashList, testing::ValuesIn(hash_cases()),
                         [](const testing::TestParamInfo<HashCase>& info) {
                             return fixture::test_name(info.param.animation.name + "_x" + info.param.count +
                                                       (info.param.indices ? "_indices" : ""));
                         });

// The kept picture is the one of frame end N: its hash is the list's Nth
// line, and only that one's (neighbouring frames of the demo differ).
TEST(PageSnapshot, IsThePictureOfTheFrameEndAskedFor) {
    const Animation demo{"demo.flc", flicw::make_demo_flc()};
    for (uint32_t number : {1u, 2u, 40u, 117u}) {
        web::PageRunRequest request = request_for(demo);
        request.snapshot_frame = number;
        web::PageSession session(std::move(request));
        session.run(nullptr, nullptr, nullptr);
        ASSERT_NE(session.snapshot(), nullptr) << number;
        const std::string md5 = host::frame_md5(*session.snapshot(), {320, 200, true});
        std::istringstream lines(session.hash_list());
        std::vector<std::string> frames;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("0,", 0) == 0) frames.push_back(line.substr(line.rfind(' ') + 1));
        ASSERT_GT(frames.size(), number);
        EXPECT_EQ(frames[number - 1], md5) << "frame end " << number;
        EXPECT_NE(frames[number], md5) << "frame end " << number << " is the next one's picture";
    }
}

TEST(PageSnapshot, NoneBeforeTheRunGetsThere) {
    web::PageRunRequest request = request_for({"demo.flc", flicw::make_demo_flc()});
    request.snapshot_frame = 100000;
    web::PageSession session(std::move(request));
    session.run(nullptr, nullptr, nullptr);
    EXPECT_EQ(session.snapshot(), nullptr);
}

// ---- ending a run from the page ----

// A display on which, at a chosen frame end, the user presses Esc (a key
// like any other on the page) or the page abandons the run for another file.
class EndAtFrame final : public host::Display {
public:
    EndAtFrame(web::PageStopRequests& stops, uint32_t frame, bool abandon)
        : stops_(stops), frame_(frame), abandon_(abandon) {}
    void show(const pc::Picture&) override {
        ++shown_;
        if (shown_ > 100) stops_.abandon();  // an end that went unheard: the run ends all the same
        if (shown_ == frame_ && abandon_) stops_.abandon();
    }
    void pump_input(host::InputSink& sink) override {
        if (shown_ == frame_ && !abandon_ && !typed_) {
            typed_ = true;
            sink.key_typed(*web::bios_key_for_dom("Escape", {}));
        }
    }
    uint32_t shown() const { return shown_; }

private:
    web::PageStopRequests& stops_;
    uint32_t frame_;
    bool abandon_;
    bool typed_ = false;
    uint32_t shown_ = 0;
};

struct EndCase {
    const char* name;
    bool abandon;
};

class PageRunEnds : public testing::TestWithParam<EndCase> {};

// COUNT 0 plays until Esc: only the page can end the run.
TEST_P(PageRunEnds, AtOnce) {
    const EndCase& c = GetParam();
    web::PageStopRequests stops;
    EndAtFrame display(stops, 5, c.abandon);
    web::PageSession session(request_for({"demo.fli", flicw::make_demo_fli()}, ""));
    const web::PageRunResult result = session.run(&display, nullptr, &stops);
    EXPECT_EQ(result.aborted, c.abandon);
    if (!c.abandon) {
        EXPECT_EQ(result.status, 0);
    }
    EXPECT_TRUE(result.hint.empty()) << result.hint;
    // The program does not play on.
    EXPECT_LE(display.shown(), 6u);
    EXPECT_EQ(session.controls(), nullptr) << "the controls outlived their run";
}

INSTANTIATE_TEST_SUITE_P(Page, PageRunEnds,
                         testing::Values(EndCase{"EscEndsTheProgram", false}, EndCase{"AnAbandonedRunIsAborted", true}),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Under the real clock the page's time door paces the run: a stepped host
// clock gets through it at once, and the run ends as under the virtual one.
TEST(PageSession, RunsOnThePagesClock) {
    const Animation demo{"demo.flc", flicw::make_demo_flc()};
    web::PageRunRequest request = request_for(demo);
    request.clock = pc::ClockKind::real;
    web::PageSession session(std::move(request));
    pc::SteppedHostTime time;
    const web::PageRunResult result = session.run(nullptr, &time, nullptr);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(session.hash_list(), desktop_hash_list(demo, "1", false));
}

// Why nothing played, in the desktop's words, with the name the program got.
TEST(PageSession, SaysWhyNothingPlayed) {
    web::PageSession session(request_for({"notes (1).txt", Bytes(300, 'x')}));
    const web::PageRunResult result = session.run(nullptr, nullptr, nullptr);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.frame_ends, 0u);
    EXPECT_EQ(result.hint, "nothing played: notes__1_.txt is not a FLIC file (FLI AF11h or FLC AF12h)");
}

// ---- names and keys ----

struct NameCase {
    const char* given;
    const char* program_gets;
};

class ProgramFileName : public testing::TestWithParam<NameCase> {};

TEST_P(ProgramFileName, IsOneDosCommandLineWord) {
    EXPECT_EQ(web::program_file_name(GetParam().given), GetParam().program_gets);
}

INSTANTIATE_TEST_SUITE_P(Names, ProgramFileName,
                         testing::Values(NameCase{"DEMO.FLC", "DEMO.FLC"}, NameCase{"intro-2_b.fli", "intro-2_b.fli"},
                                         NameCase{"my anim (1).flc", "my_anim__1_.flc"},
                                         NameCase{"caf\xc3\xa9.fli", "caf__.fli"}, NameCase{"", "ANIM.FLC"}),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             return fixture::test_name(info.param.given);
                         });

struct DomKeyCase {
    const char* name;
    std::string key;
    web::DomModifiers modifiers;
    std::optional<uint16_t> bios;
};

void PrintTo(const DomKeyCase& c, std::ostream* os) { *os << c.name; }

class DomKeys : public testing::TestWithParam<DomKeyCase> {};

TEST_P(DomKeys, TypeWhatThePcKeyboardTypes) {
    const DomKeyCase& c = GetParam();
    EXPECT_EQ(web::bios_key_for_dom(c.key, c.modifiers), c.bios);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DomKeys,
    testing::Values(DomKeyCase{"Escape", "Escape", {}, pc::keys::esc}, DomKeyCase{"Letter", "a", {}, 0x1E61},
                    // The browser shifts printable keys itself: "A" comes with Shift held.
                    DomKeyCase{"ShiftedLetter", "A", {true, false}, 0x1E41},
                    DomKeyCase{"ShiftedDigit", "!", {true, false}, 0x0221}, DomKeyCase{"Space", " ", {}, 0x3920},
                    DomKeyCase{"Enter", "Enter", {}, 0x1C0D}, DomKeyCase{"ArrowUp", "ArrowUp", {}, 0x4800},
                    DomKeyCase{"ShiftF1", "F1", {true, false}, 0x5400}, DomKeyCase{"F12", "F12", {}, 0x8600},
                    DomKeyCase{"CtrlC", "c", {false, true}, 0x2E03},
                    DomKeyCase{"CtrlShiftC", "C", {true, true}, 0x2E03},
                    DomKeyCase{"ModifierAlone", "Shift", {true, false}, std::nullopt},
                    DomKeyCase{"DeadKey", "Dead", {}, std::nullopt},
                    DomKeyCase{"BeyondAscii", "\xc3\xa9", {}, std::nullopt},
                    DomKeyCase{"F13", "F13", {}, std::nullopt}),
    [](const testing::TestParamInfo<DomKeyCase>& info) { return std::string(info.param.name); });

}  // namespace
