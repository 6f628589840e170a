#include "host/outputs/output_list.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

void OutputList::add(std::unique_ptr<Output> output) {
    const Output::Wants wants = output->wants();
    wants_.frame_pictures = wants_.frame_pictures || wants.frame_pictures;
    wants_.exit_picture = wants_.exit_picture || wants.exit_picture;
    outputs_.push_back(std::move(output));
}

bool OutputList::writes_files() const {
    for (const auto& output : outputs_) {
        if (!output->path().empty()) return true;
    }
    return false;
}

bool OutputList::prepare(std::string& problem) {
    std::vector<OutputTarget> targets;
    for (const auto& output : outputs_) {
        for (OutputTarget& target : output->targets()) targets.push_back(std::move(target));
    }
    CheckedTargets checked;
    bool ready = check_targets(targets, inputs_, checked, problem) && make_folders(checked, problem);
    for (size_t i = 0; ready && i < outputs_.size(); ++i) ready = outputs_[i]->prepare(problem);
    if (!ready) {
        discard();
        remove_made_folders();
        return false;
    }
    standard_output_ = checked.standard_output;
    return true;
}

bool OutputList::make_folders(const CheckedTargets& checked, std::string& problem) {
    for (const CheckedTargets::Folder& folder : checked.folders_to_make) {
        if (::mkdir(folder.path.c_str(), 0777) == 0) {
            made_folders_.push_back(folder.path);
        } else if (errno != EEXIST) {
            problem =
                cannot_write_line(*folder.target, "cannot make " + folder.path.string() + ": " + reason_for(errno));
            return false;
        }
    }
    return true;
}

void OutputList::remove_made_folders() {
    // Innermost first; a folder something was put in stays.
    for (auto it = made_folders_.rbegin(); it != made_folders_.rend(); ++it) ::rmdir(it->c_str());
    made_folders_.clear();
}

void OutputList::begin(const RunStart& run) {
    for (const auto& output : outputs_) output->begin(run);
}

void OutputList::frame_end(const FrameEnd& frame) {
    for (const auto& output : outputs_) output->frame_end(frame);
}

void OutputList::playback_end(uint64_t pit) {
    for (const auto& output : outputs_) output->playback_end(pit);
}

void OutputList::exit_picture(const pc::Picture& picture) {
    for (const auto& output : outputs_) output->exit_picture(picture);
}

pc::Trace* OutputList::trace() const {
    for (const auto& output : outputs_) {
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
