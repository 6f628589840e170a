#include "host/outputs/frame_hash_output.h"

#include <algorithm>
#include <numeric>

#include "flic/flic_format.h"
#include "host/inspect/file_bytes.h"
#include "host/inspect/flic_header_fields.h"
#include "host/platform/posix_files.h"
#include "pc/dos/dos_paths.h"

namespace host {

namespace {

// Mode 20, the playback mode, shows 320 x 200.
constexpr int picture_width = 320;
constexpr int picture_height = 200;

// The animation's header fields; those of no FLIC when it cannot be read.
FlicHeaderFields animation_header(const std::string& path) {
    if (path.empty()) return {};
    // Opened as playback opens it: a pipe given as the animation is refused
    // at once instead of waited on for a writer.
    PosixFiles files;
    FileBytes file(files, path);
    if (!file.is_open()) return {};
    try {
        return read_header_fields(file);
    } catch (const FileReadFailed&) {
        return {};
    }
}

}  // namespace

Framemd5Stream hash_stream_for(const std::string& animation_path, FrameArea& area) {
    Framemd5Stream stream;
    stream.time_base_num = 0;
    area.width = picture_width;
    area.height = picture_height;
    const FlicHeaderFields h = animation_header(animation_path);
    if (h.is_flic()) {
        area.width = std::min<int>(h.width, picture_width);
        area.height = std::min<int>(h.height, picture_height);
        // The time a frame stands for as the header states it, in the
        // header's own units, as other tools give it.
        const uint32_t den = h.is_fli() ? 70 : 1000;
        const uint32_t g = std::gcd(h.speed, den);
        stream.time_base_num = h.speed / g;
        stream.time_base_den = den / g;
    }
    stream.width = area.width;
    stream.height = area.height;
    return stream;
}

FrameHashOutput::FrameHashOutput(std::string path, bool indices_only, std::vector<std::string> program_args)
    : program_args_(std::move(program_args)), text_(OutputTarget{"--hash", std::move(path)}) {
    area_.palette = !indices_only;
}

bool FrameHashOutput::prepare(std::string& problem) {
    if (!text_.prepare(problem)) return false;
    std::string animation;
    if (!program_args_.empty()) {
        const PosixFiles here;
        const pc::HostPath found = pc::resolve_dos_path(here, program_args_[0].c_str());
        if (!found.error) animation = here.host_path(found.path);
    }
    text_.stream() << framemd5_header(hash_stream_for(animation, area_));
    return true;
}

void FrameHashOutput::frame_end(const FrameEnd& frame) {
    const FrameArea area = clipped_area(area_, *frame.picture);
    text_.stream() << framemd5_line(frames_++, area.hashed_size(), frame_md5(*frame.picture, area));
}

bool FrameHashOutput::finish(std::string& failure) {
    if (finished_) return true;
    finished_ = true;
    return text_.finish(failure);
}

void FrameHashOutput::discard() {
    finished_ = true;
    text_.discard();  // what reached standard output or a device stays there
}

}  // namespace host
