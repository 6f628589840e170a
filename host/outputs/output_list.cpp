/*
 * Passes each step of a run on to the outputs in list order and gathers their answers into one.
 * What the outputs want is merged as they are added, so the run can ask once instead of polling.
 * When a frame range is set, frame_end() filters by it: earlier frame ends are dropped, and the
 * first one past the range becomes a playback_end(). From then on past_range_ holds back further
 * frame ends and the run's own playback_end(), while exit_picture() and finish() still reach every
 * output.
 */
#include "host/outputs/output_list.h"

#include <algorithm>

namespace host {

void OutputList::add(std::unique_ptr<Output> output) {
    // Read before the move below, which leaves `output` null. The wants are asked for only here,
    // so they must be settled before an output is added.
    const Output::Wants wants = output->wants();
    wants_.frame_pictures = wants_.frame_pictures || wants.frame_pictures;
    wants_.exit_picture = wants_.exit_picture || wants.exit_picture;
    outputs_.push_back(std::move(output));
}

bool OutputList::writes_files() const {
    for (const auto& output : outputs_) {
        // An output with an empty path, as the progress line has, does not count.
        if (!output->path().empty()) return true;
    }
    return false;
}

std::vector<OutputTarget> OutputList::targets() const {
    std::vector<OutputTarget> all;
    for (const auto& output : outputs_) {
        for (OutputTarget& target : output->targets()) all.push_back(std::move(target));
    }
    return all;
}

bool OutputList::prepare(std::string& problem) {
    for (const auto& output : outputs_) {
        if (!output->prepare(problem)) {
            // This also reaches the outputs after the failing one, so discard() has to work on an
            // output that was never prepared.
            discard();
            return false;
        }
    }
    return true;
}

void OutputList::begin(const RunStart& run) {
    for (const auto& output : outputs_) output->begin(run);
}

void OutputList::file_start(const FileStart& file) {
    for (const auto& output : outputs_) output->file_start(file);
}

void OutputList::frame_end(const FrameEnd& frame) {
    if (!range_.limited()) {
        for (const auto& output : outputs_) output->frame_end(frame);
        return;
    }
    // Taken before the range test, so it is the pit of the run's first frame end even when that
    // one lies before the range.
    if (!first_pit_) first_pit_ = frame.pit;
    if (past_range_ || range_.before(frame.number, frame.pit)) return;
    if (range_.after(frame.number, frame.pit)) {
        // The last picture of the stretch was shown until this frame end.
        past_range_ = true;
        // If after() first holds at frame 21, the outputs get frame 21's pit as the end of
        // playback and never see frame 21 itself.
        for (const auto& output : outputs_) output->playback_end(frame.pit);
        return;
    }
    FrameEnd in_range = frame;
    in_range.first_pit = first_pit_;
    for (const auto& output : outputs_) output->frame_end(in_range);
}

bool OutputList::an_output_failed_for_good() const {
    return std::any_of(outputs_.begin(), outputs_.end(), [](const auto& output) { return output->failed_for_good(); });
}

void OutputList::playback_end(uint64_t pit) {
    // The outputs were already told at the range's end; a second call would give them a later end.
    if (past_range_) return;
    for (const auto& output : outputs_) output->playback_end(pit);
}

void OutputList::exit_picture(const pc::Picture& picture) {
    for (const auto& output : outputs_) output->exit_picture(picture);
}

pc::Trace* OutputList::trace() const {
    for (const auto& output : outputs_) {
        // The first output with a trace wins; a second one's recorder would not be returned.
        if (pc::Trace* trace = output->trace()) return trace;
    }
    return nullptr;
}

std::vector<std::string> OutputList::finish() {
    std::vector<std::string> failures;
    for (const auto& output : outputs_) {
        std::string failure;
        if (!output->finish(failure)) failures.push_back(failure);
    }
    return failures;
}

std::vector<std::string> OutputList::hints() const {
    std::vector<std::string> all;
    for (const auto& output : outputs_) {
        for (std::string& hint : output->hints()) all.push_back(std::move(hint));
    }
    return all;
}

void OutputList::discard() {
    for (const auto& output : outputs_) output->discard();
}

std::string OutputList::not_written() const {
    std::string list;
    for (const auto& output : outputs_) {
        if (!output->lost_when_discarded()) continue;
        const std::string path = output->path();
        if (!path.empty()) list += (list.empty() ? "" : ", ") + path;
    }
    return list.empty() ? "" : "; not written: " + list;
}

}  // namespace host
