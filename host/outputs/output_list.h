// The outputs of a run as one list, in the order of make_outputs: each
// step of the run reaches every output in that order, and the checks
// before the run, the finishing and the names of what an abort left
// unwritten all go by it, so that the messages name outputs alike.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "host/outputs/output.h"
#include "host/outputs/output_checks.h"

namespace host {

struct Options;

class OutputList {
public:
    void add(std::unique_ptr<Output> output);
    bool empty() const { return outputs_.empty(); }
    // The files the run reads, which no output may write over.
    void protect(std::vector<RunInput> inputs) { inputs_ = std::move(inputs); }
    // Whether an output writes a file (or standard output) that the run's
    // end completes.
    bool writes_files() const;

    // Checks every output's targets together (output_checks.h), makes the
    // folders they need, then prepares every output in order. At the first
    // problem, false with `problem` set; every output is then discarded
    // and the folders made are removed again, so that a refused run leaves
    // nothing behind.
    bool prepare(std::string& problem);
    // Once prepared: an output writes to standard output, which then
    // carries nothing else.
    bool writes_standard_output() const { return standard_output_; }
    void begin(const RunStart& run);

    // Whether any output needs the picture at frame ends / at exit.
    bool wants_frame_pictures() const { return wants_.frame_pictures; }
    bool wants_exit_picture() const { return wants_.exit_picture; }

    void frame_end(const FrameEnd& frame);
    void playback_end(uint64_t pit);
    void exit_picture(const pc::Picture& picture);

    // The trace the PC records into; null when no output writes one.
    pc::Trace* trace() const;

    // Finishes every output, also those after one that failed. The lines
    // for stderr of those that could not be completed, in list order.
    std::vector<std::string> finish();
    void discard();
    // "; not written: a, b": what an aborted run leaves unwritten, in list
    // order; empty when nothing the user named is lost.
    std::string not_written() const;

private:
    bool make_folders(const CheckedTargets& checked, std::string& problem);
    void remove_made_folders();

    std::vector<std::unique_ptr<Output>> outputs_;
    Output::Wants wants_;
    std::vector<RunInput> inputs_;
    std::vector<std::filesystem::path> made_folders_;  // outermost first
    bool standard_output_ = false;
};

// The outputs `options` ask for, in the order they are checked, finished
// and named. Adding an output is one line here.
OutputList make_outputs(const Options& options);

}  // namespace host
