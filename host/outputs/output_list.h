// The outputs of a run as one list, in the order of make_outputs: each
// step of the run reaches every output in that order, and the checks
// before the run, the finishing and the names of what an abort left
// unwritten all go by it, so that the messages name outputs alike.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "host/outputs/frame_range.h"
#include "host/outputs/output.h"
#include "host/output_paths/output_target.h"

namespace host {

struct Options;

class OutputList {
public:
    void add(std::unique_ptr<Output> output);
    bool empty() const { return outputs_.empty(); }
    // Whether an output writes a file (or standard output) that the run's
    // end completes.
    bool writes_files() const;

    // What every output will write, in list order, for the checks made
    // before the run (output_checks.h: prepare_checked).
    std::vector<OutputTarget> targets() const;
    // Prepares every output in order. At the first that cannot be, false
    // with `problem` set; every output is then discarded, so that a refused
    // run leaves nothing behind.
    bool prepare(std::string& problem);
    // An output writes to standard output, which then carries nothing else
    // (set by the checks, which find it out).
    bool writes_standard_output() const { return standard_output_; }
    void set_writes_standard_output(bool yes) { standard_output_ = yes; }
    void begin(const RunStart& run);
    void file_start(const FileStart& file);

    // Whether any output needs the picture at frame ends / at exit.
    bool wants_frame_pictures() const { return wants_.frame_pictures; }
    bool wants_exit_picture() const { return wants_.exit_picture; }

    // The outputs see only the frame ends in `range`; past its end the
    // playback is over for them (the last picture's time ends there).
    void limit_to(const FrameRange& range) { range_ = range; }
    // Whether the run has gone past the range's end.
    bool past_range() const { return past_range_; }
    void frame_end(const FrameEnd& frame);
    // Some output can write nothing more (Output::failed_for_good).
    bool an_output_failed_for_good() const;
    void playback_end(uint64_t pit);
    void exit_picture(const pc::Picture& picture);

    // The trace the PC records into; null when no output writes one.
    pc::Trace* trace() const;

    // Finishes every output, also those after one that failed. The lines
    // for stderr of those that could not be completed, in list order.
    std::vector<std::string> finish();
    // Every output's hints after finish(), in list order.
    std::vector<std::string> hints() const;
    void discard();
    // "; not written: a, b": what an aborted run leaves unwritten, in list
    // order; empty when nothing the user named is lost.
    std::string not_written() const;

private:
    std::vector<std::unique_ptr<Output>> outputs_;
    Output::Wants wants_;
    bool standard_output_ = false;
    FrameRange range_;
    std::optional<uint64_t> first_pit_;
    bool past_range_ = false;
};

// The outputs `options` ask for, in the order they are checked, finished
// and named. Adding an output is one line here.
OutputList make_outputs(const Options& options);

}  // namespace host
