// The outputs of a run as one list: every output is prepared, fed, finished
// or discarded whatever the others did, in the list's order, and what an
// abort leaves unwritten is named in that same order.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/entry.h"
#include "pc/platform/memory_files.h"
#include "host/cli/options.h"
#include "host/outputs/output_list.h"
#include "host/session/session_host.h"
#include "support/child_process.h"
#include "support/run_fixture.h"
#include "support/temp_dir.h"
#include "tools/flic_writer.h"

namespace {

using Strings = std::vector<std::string>;

// An output that notes every call it gets in a log shared by the list.
class LoggingOutput final : public host::Output {
public:
    // An aggregate with defaults, so a test names just the fields it changes: {.name = "b",
    // .finish_fails = true} gives an output that prepares well, wants no pictures and fails at the
    // end.
    struct Setup {
        std::string name;
        bool prepare_fails = false;
        bool finish_fails = false;
        Wants wants{};
    };
    // Keeps a reference to the log, not a copy, so the calls of several outputs interleave in one
    // sequence. The log must outlive the output.
    LoggingOutput(Setup setup, Strings& log) : setup_(std::move(setup)), log_(log) {}

    std::string path() const override { return setup_.name; }
    Wants wants() const override { return setup_.wants; }
    // The call is noted before the outcome is decided, so a failing prepare still shows in the
    // log. The problem text is left untouched on success.
    bool prepare(std::string& problem) override {
        note("prepare");
        if (setup_.prepare_fails) problem = "cannot create " + setup_.name;
        return !setup_.prepare_fails;
    }
    // Not noted in the log: the numbers and the picture count are kept per output. The picture
    // pointer is null at a frame end for which no picture was made.
    void frame_end(const host::FrameEnd& frame) override {
        frame_numbers.push_back(frame.number);
        frames_with_picture += frame.picture ? 1 : 0;
    }
    void exit_picture(const pc::Picture&) override { ++exit_pictures; }
    bool finish(std::string& failure) override {
        note("finish");
        if (setup_.finish_fails) failure = host::not_written_line(setup_.name, "disk full");
        return !setup_.finish_fails;
    }
    void discard() override { note("discard"); }

    std::vector<uint32_t> frame_numbers;
    int frames_with_picture = 0;
    int exit_pictures = 0;

private:
    void note(const std::string& call) { log_.push_back(call + " " + setup_.name); }
    Setup setup_;
    Strings& log_;
};

// The log is declared before the list, so it is destroyed after the list and the outputs that
// refer to it. For the same reason a LoggedList must stay where it was built once outputs are
// added.
struct LoggedList {
    Strings log;
    host::OutputList list;
    LoggingOutput& add(LoggingOutput::Setup setup) {
        auto output = std::make_unique<LoggingOutput>(std::move(setup), log);
        // Taken before the move empties the pointer. The list then owns the output, but the object
        // itself does not move, so a test can read its counters as long as the list keeps it.
        LoggingOutput& kept = *output;
        list.add(std::move(output));
        return kept;
    }
};

TEST(OutputList, FinishesEveryOutputInListOrderAndReportsEachThatFailed) {
    LoggedList l;
    l.add({.name = "a"});
    l.add({.name = "b", .finish_fails = true});
    l.add({.name = "c"});
    l.add({.name = "d", .finish_fails = true});
    std::string problem;
    ASSERT_TRUE(l.list.prepare(problem)) << problem;
    // Drops the four prepare entries, so the comparison below sees the finish calls alone.
    l.log.clear();
    EXPECT_EQ(l.list.finish(), (Strings{"b not written: disk full", "d not written: disk full"}));
    EXPECT_EQ(l.log, (Strings{"finish a", "finish b", "finish c", "finish d"}))
        << "a failure does not keep the outputs after it from completing";
}

TEST(OutputList, OneThatCannotBePreparedStopsTheCheckAndEveryOutputIsDiscarded) {
    LoggedList l;
    l.add({.name = "a"});
    l.add({.name = "b", .prepare_fails = true});
    l.add({.name = "c", .prepare_fails = true});
    std::string problem;
    EXPECT_FALSE(l.list.prepare(problem));
    EXPECT_EQ(problem, "cannot create b") << "the first in list order is named";
    // Preparing stops at b, so c is never asked, yet discard reaches all three: the one that was
    // ready, the one that failed and the one that was never tried.
    EXPECT_EQ(l.log, (Strings{"prepare a", "prepare b", "discard a", "discard b", "discard c"}));
}

// ---- what an aborted run names, for the outputs the options make ----

struct AbortCase {
    const char* name;
    host::Options options;
    const char* not_written;
};

// The hash path is the parameter because the cases differ in it alone: a file name, or "-" for
// standard output.
host::Options every_output(const char* hash_path) {
    host::Options o;
    o.hash_path = hash_path;  // first in the struct, last in the list
    o.frames_dir = "frames";
    o.record_path = "r.gif";
    o.snapshot_exit_path = "e.png";
    o.snapshot_path = "s.png";
    o.trace_path = "t.txt";
    return o;
}

void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }

class AbortedRunNames : public testing::TestWithParam<AbortCase> {};

TEST_P(AbortedRunNames, TheFilesOnlyItsEndWouldHaveWritten) {
    // The list is neither prepared nor fed here: the names come from the options alone.
    host::OutputList outputs = host::make_outputs(GetParam().options);
    EXPECT_EQ(outputs.not_written(), GetParam().not_written);
}

INSTANTIATE_TEST_SUITE_P(Table, AbortedRunNames,
                         testing::Values(AbortCase{"no_output", host::Options{}, ""},
                                         AbortCase{"every_file_in_the_order_of_the_checks", every_output("h.md5"),
                                                   "; not written: t.txt, s.png, e.png, r.gif, h.md5"},
                                         // Written frames are whole; a list on standard output is no file.
                                         AbortCase{"frames_and_standard_output_are_not_lost", every_output("-"),
                                                   "; not written: t.txt, s.png, e.png, r.gif"}),
                         [](const testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.name); });

// The real outputs, prepared in a scratch folder and fed two different
// pictures (the recording has its first frame then): discarding gives up
// every temporary file at once, without waiting for the outputs to go.
TEST(OutputList, DiscardRemovesEveryOutputsTemporaryFile) {
    fixture::TempDir dir;
    // The paths in every_output are relative, so the working directory has to be the scratch
    // folder before anything is prepared.
    fixture::ScopedCurrentDirectory cd(dir.path());
    host::OutputList outputs = host::make_outputs(every_output("h.md5"));
    std::string problem;
    ASSERT_TRUE(outputs.prepare(problem)) << problem;
    pc::Picture a;
    a.width = a.height = 4;
    a.pixels.assign(16, 1);
    pc::Picture b = a;
    b.pixels[5] = 2;
    outputs.frame_end({&a, 0, 1});
    // The last value is the frame number, from which 00002.png below gets its name.
    outputs.frame_end({&b, 1'000'000, 2});
#if FLICPLAY_HAVE_GIF
    // Five files are still to come, but the two snapshots have no temporary file at this point,
    // which leaves three.
    EXPECT_EQ(fixture::temporary_files_in(dir.path()).size(), 3u) << "the trace, the hashes and the recording";
#endif
    outputs.discard();
    EXPECT_EQ(fixture::temporary_files_in(dir.path()), Strings{});
    for (const char* name : {"t.txt", "s.png", "e.png", "r.gif", "h.md5"})
        EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    EXPECT_TRUE(std::filesystem::exists(dir.file("frames/00002.png"))) << "written frames stay";
}

// ---- what the session hands the outputs during a run ----

struct SessionRun {
    // The files and the outputs are members, while the session lives only inside run(). The
    // counters can therefore still be read after the session has gone. Outputs are to be added
    // before run() is called.
    pc::MemoryFiles files;
    LoggedList outputs;
    SessionRun() {
        files.put("CHUNK.NFO", "CHUNK\r\n");
        files.put("ANIM.FLC", fixture::empty_frames_flic(flicw::flc_magic, 3, 0));
    }
    void run() {
        host::Options options;
        host::SessionHost session(options, nullptr, &outputs.list, nullptr);
        EXPECT_EQ(run_program({"C:\\FLICPLAY.EXE", "ANIM.FLC", "2"}, fixture::virtual_clock_config(), &session, nullptr,
                              pc::Platform{&files}),
                  0);
    }
};

TEST(SessionOutputs, EveryOutputSeesEachFrameEndCountedButPicturesOnlyWhenOneAsks) {
    SessionRun without;
    LoggingOutput& counting = without.outputs.add({.name = "progress"});
    without.run();
    // The file's 3 frames played 2 times give 3 x 2 = 6 frame ends, and the numbering carries on
    // into the second pass instead of starting again at 1.
    EXPECT_EQ(counting.frame_numbers, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(counting.frames_with_picture, 0) << "no one asked: nothing scanned out";
    EXPECT_EQ(counting.exit_pictures, 0);

    SessionRun with;
    LoggingOutput& also_counting = with.outputs.add({.name = "progress"});
    // The first flag asks for a picture at each frame end, the second for the one at exit.
    LoggingOutput& picturing = with.outputs.add({.name = "frames", .wants = {true, false}});
    LoggingOutput& at_exit = with.outputs.add({.name = "exit", .wants = {false, true}});
    with.run();
    // This output asked for nothing, but the picture made for "frames" is handed to the whole
    // list, so it counts six as well.
    EXPECT_EQ(also_counting.frames_with_picture, 6);
    EXPECT_EQ(picturing.frames_with_picture, 6);
    EXPECT_EQ(at_exit.exit_pictures, 1);
}

}  // namespace
