#include "host/outputs/frame_pictures_output.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/formats/png_writer.h"
#include "host/output_paths/output_file.h"

namespace host {

namespace fs = std::filesystem;

std::string frame_file_name(uint32_t number) {
    char name[32];
    std::snprintf(name, sizeof name, "%05u.png", number);
    return name;
}

bool is_frame_file_name(const std::string& name) {
    const size_t digits = name.size() >= 4 ? name.size() - 4 : 0;
    if (digits < 5 || digits > 10 || name.compare(digits, 4, ".png") != 0) return false;
    uint64_t number = 0;
    for (size_t i = 0; i < digits; ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
        number = number * 10 + uint64_t(name[i] - '0');
    }
    return number >= 1 && number <= UINT32_MAX && frame_file_name(uint32_t(number)) == name;
}

namespace {

// A path component ffmpeg's concat reader takes without -safe 0: letters,
// digits, '.', '_' and '-', not beginning with '.'.
bool safe_for_concat(const fs::path& path) {
    if (path.empty()) return true;
    if (path.is_absolute()) return false;
    for (const fs::path& part : path) {
        const std::string s = part.string();
        if (s.empty() || s[0] == '.') return false;
        for (char c : s) {
            const bool portable = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  c == '.' || c == '_' || c == '-';
            if (!portable) return false;
        }
    }
    return true;
}

}  // namespace

FramePicturesOutput::FramePicturesOutput(fs::path dir, OutputShape shape, std::string timeline_path, int level,
                                         unsigned workers)
    : dir_(std::move(dir)), shaper_(shape), level_(level), workers_(workers), timeline_path_(std::move(timeline_path)) {
    if (!timeline_path_.empty())
        timeline_file_.emplace(OutputTarget{"--timeline", timeline_path_, OutputTarget::Kind::file, nullptr});
}

std::vector<OutputTarget> FramePicturesOutput::targets() const {
    std::vector<OutputTarget> all = {
        OutputTarget{"--frames", dir_.string(), OutputTarget::Kind::folder, "PNG", is_frame_file_name}};
    if (timeline_file_) all.push_back(timeline_file_->file().target());
    return all;
}

bool FramePicturesOutput::prepare(std::string& problem) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (!fs::is_directory(dir_, ec)) {
        problem = cannot_write_line(targets()[0], ec ? reason_for(ec.value()) : "it is not a folder");
        return false;
    }
    // The first frame's file as the door will write it: the folder takes
    // new files, and a picture of an earlier run there may be replaced.
    OutputFile first(OutputTarget{"--frames", (dir_ / frame_file_name(1)).string(), OutputTarget::Kind::file, "PNG"});
    if (!first.prepare(problem)) return false;
    if (timeline_file_ && !timeline_file_->prepare(problem)) return false;
    // A few pictures per worker keep each busy while the next waits.
    queue_ = std::make_unique<PictureFileQueue>(level_, workers_, size_t(2) * workers_ + 1);
    return true;
}

void FramePicturesOutput::frame_end(const FrameEnd& frame) {
    // File N is frame end N of the run, also for a stretch of it (--from).
    const uint32_t previous = frame_number_;
    frame_number_ = frame.number > 0 ? frame.number : frame_number_ + 1;
    if (!queue_) return;
    const bool repeat = previous != 0 && (frame.same_picture || *frame.picture == last_);
    if (!repeat) last_ = *frame.picture;
    queue_->push(repeat ? last_ : shaper_.scaled(*frame.picture), dir_ / frame_file_name(frame_number_), repeat);
    if (timeline_file_) events_.push_back({frame_number_, frame.pit});
}

void FramePicturesOutput::playback_end(uint64_t pit) {
    if (timeline_file_) events_.push_back({0, pit});
}

bool FramePicturesOutput::failed_for_good() const { return queue_ && !queue_->error().empty(); }

void FramePicturesOutput::build_timeline() {
    // As the frames were written: after the first that failed (a full
    // disk, most likely) none is, and that one's frame end ends the list.
    const uint32_t written = frames_written();
    const bool failed = queue_ && !queue_->error().empty();
    for (const TimelineEvent& e : events_) {
        if (e.frame == 0) {
            timeline_.end(e.pit);
        } else if (e.frame <= written) {
            timeline_.picture(frame_file_name(e.frame), e.pit);
        } else if (failed && e.frame == written + 1) {
            timeline_.end(e.pit);
        }
    }
    events_.clear();
}

std::string FramePicturesOutput::folder_from_timeline() const {
    // ffmpeg finds the list's files from the list's own folder.
    std::error_code ec;
    const fs::path list_folder =
        fs::weakly_canonical(fs::absolute(timeline_path_ == "-" ? fs::path("x") : fs::path(timeline_path_), ec), ec)
            .parent_path();
    const fs::path frames = fs::weakly_canonical(fs::absolute(dir_, ec), ec);
    fs::path way = frames.lexically_relative(list_folder);
    if (way.empty()) way = frames;
    return way == "." ? "" : way.string();
}

bool FramePicturesOutput::finish(std::string& failure) {
    if (queue_) queue_->drain();
    const std::string error = queue_ ? queue_->error() : std::string();
    bool ok = error.empty();
    if (!ok) failure = error;
    if (timeline_file_) {
        build_timeline();
        folder_ = folder_from_timeline();
        timeline_file_->stream() << timeline_.text(folder_);
        std::string list_failure;
        if (!timeline_file_->finish(list_failure)) {
            failure = ok ? list_failure : failure + "; " + list_failure;
            ok = false;
        }
    }
    return ok;
}

void FramePicturesOutput::discard() {
    // The frames the run reached are the user's as they were before the
    // abort: the few still queued are written, then the workers stop.
    if (queue_) {
        queue_->drain();
        queue_->abandon();
    }
    if (timeline_file_) timeline_file_->discard();
}

std::vector<std::string> FramePicturesOutput::hints() const {
    std::vector<std::string> lines;
    // Pictures of a longer earlier run stay beside this run's; a tool that
    // takes the folder's pictures would take them too.
    std::vector<uint32_t> left;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir_, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!is_frame_file_name(name)) continue;
        const auto number = uint32_t(std::strtoul(name.c_str(), nullptr, 10));
        if (number > frames_written()) left.push_back(number);
    }
    if (!left.empty()) {
        std::sort(left.begin(), left.end());
        const bool run = left.back() - left.front() + 1 == left.size();
        std::string which = frame_file_name(left.front());
        if (left.size() > 1) which += (left.size() == 2 ? " and " : " … ") + frame_file_name(left.back());
        if (!run && left.size() > 2) which = std::to_string(left.size()) + " numbered pictures, " + which + ",";
        lines.push_back(dir_.string() + " holds " + which + " from an earlier run");
    }
    if (timeline_file_ && !timeline_.empty() && !safe_for_concat(folder_)) {
        lines.push_back(timeline_path_ + " names the pictures as " + folder_ +
                        "/...: ffmpeg reads it with -safe 0 before -i");
    }
    return lines;
}

}  // namespace host
