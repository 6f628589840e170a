// The outputs of a run as one list: every output is prepared, fed, finished
// or discarded whatever the others did, in the list's order, and what an
// abort leaves unwritten is named in that same order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/outputs/output_list.h"

namespace {

using Strings = std::vector<std::string>;

// An output that notes every call it gets in a log shared by the list.
class LoggingOutput final : public host::Output {
public:
    // The defaults describe an output that succeeds at everything, so a test spells out only the
    // name and the step that is to fail.
    struct Setup {
        std::string name;
        bool prepare_fails = false;
        bool finish_fails = false;
        Wants wants{};
    };
    LoggingOutput(Setup setup, Strings& log) : setup_(std::move(setup)), log_(log) {}

    std::string path() const override { return setup_.name; }
    Wants wants() const override { return setup_.wants; }
    bool prepare(std::string& problem) override {
        // Noted before the outcome is decided, so a prepare that fails is in the log too. The
        // problem text is written only on failure.
        note("prepare");
        if (setup_.prepare_fails) problem = "cannot create " + setup_.name;
        return !setup_.prepare_fails;
    }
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

struct LoggedList {
    // Declared before the list, so it is destroyed after it: the outputs in the list hold a
    // reference to this log.
    Strings log;
    host::OutputList list;
    LoggingOutput& add(LoggingOutput::Setup setup) {
        auto output = std::make_unique<LoggingOutput>(std::move(setup), log);
        // Taken before the move empties the pointer. The output itself does not move, so the
        // reference holds for as long as the list keeps the output.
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
    // Drops the four prepare notes, so that the log compared below holds finish calls alone.
    l.log.clear();
    // Only b and d add a line; a and c succeed and leave no gap or empty string.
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
    // Output c would fail as well but is never asked. The discards come from within the failed
    // prepare, as the test makes no other call, and they reach c although it was not prepared.
    EXPECT_EQ(l.log, (Strings{"prepare a", "prepare b", "discard a", "discard b", "discard c"}));
}

}  // namespace
