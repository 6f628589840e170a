#include "host/outputs/frame_hash_output.h"

#include "flic/flic_format.h"
#include "host/formats/frame_hash_stream.h"
#include "host/info/file_bytes.h"
#include "host/platform/posix_files.h"
#include "pc/dos/dos_paths.h"

namespace host {

Framemd5Stream hash_stream_for(const std::string& animation_path, FrameArea& area) {
    // Opened as playback opens it: a pipe given as the animation is refused
    // at once instead of waited on for a writer. A file that cannot be read
    // has no header to go by.
    std::vector<uint8_t> start;
    if (!animation_path.empty()) {
        PosixFiles files;
        FileBytes file(files, animation_path);
        if (file.is_open()) {
            try {
                start = file.bytes(0, flic_header_size);
            } catch (const FileReadFailed&) {
                start.clear();
            }
        }
    }
    return frame_hash_stream(start, area);
}

FrameHashOutput::FrameHashOutput(std::string path, bool indices_only, std::vector<std::string> program_args,
                                 unsigned workers)
    : program_args_(std::move(program_args)), text_(OutputTarget{"--hash", std::move(path)}) {
    // A picture's MD5 takes longer than decoding most frames: the frames
    // that change are hashed side by side.
    if (workers > 0) workers_ = std::make_unique<OrderedWorkers>(workers, size_t(2) * workers + 1);
    FrameArea area;
    area.palette = !indices_only;
    hasher_.set_area(area);
}

bool FrameHashOutput::prepare(std::string& problem) {
    if (!text_.prepare(problem)) return false;
    write_header();
    return true;
}

void FrameHashOutput::file_start(const FileStart& file) {
    if (file.index == 0 || !file.program_args) return;  // its header was written with the list's opening
    // The last file's lines all go first.
    if (workers_) workers_->drain();
    program_args_ = *file.program_args;
    frames_ = 0;
    last_.reset();
    write_header();
}

void FrameHashOutput::write_header() {
    std::string animation;
    if (!program_args_.empty()) {
        const PosixFiles here;
        const pc::HostPath found = pc::resolve_dos_path(here, program_args_[0].c_str());
        if (!found.error) animation = here.host_path(found.path);
    }
    FrameArea area = hasher_.area();
    text_.stream() << framemd5_header(hash_stream_for(animation, area));
    hasher_.set_area(area);
}

void FrameHashOutput::frame_end(const FrameEnd& frame) {
    // Numbered as in the whole file, also for a stretch of it (--from).
    if (frame.in_file > 0) frames_ = frame.in_file - 1;
    // The lines are written in turn, on whichever thread finished a
    // picture's digest; a pipe's reader gets them as they come.
    if (!workers_) {
        text_.stream() << frame_hash_line(frames_++, *frame.picture, hasher_, frame.same_picture);
        text_.deliver_when_due();
        return;
    }
    const uint64_t index = frames_++;
    const FrameArea area = clipped_area(hasher_.area(), *frame.picture);
    if (last_ && (frame.same_picture || *frame.picture == *last_)) {
        workers_->push([] {},
                       [this, index, area] {
                           text_.stream() << framemd5_line(index, area.hashed_size(), last_digest_);
                           text_.deliver_when_due();
                           if (text_.failed()) write_failed_ = true;
                       });
        return;
    }
    // One copy, which the worker hashes and the next frame end compares
    // with; neither writes to it.
    auto picture = std::make_shared<const pc::Picture>(*frame.picture);
    last_ = picture;
    auto digest = std::make_shared<std::string>();
    workers_->push([picture, digest, area] { *digest = frame_md5(*picture, area); },
                   [this, digest, index, area] {
                       last_digest_ = std::move(*digest);
                       text_.stream() << framemd5_line(index, area.hashed_size(), last_digest_);
                       text_.deliver_when_due();
                       if (text_.failed()) write_failed_ = true;
                   });
}

bool FrameHashOutput::failed_for_good() const { return workers_ ? write_failed_.load() : text_.failed(); }

bool FrameHashOutput::finish(std::string& failure) {
    if (finished_) return true;
    if (workers_) workers_->drain();
    finished_ = true;
    return text_.finish(failure);
}

void FrameHashOutput::discard() {
    finished_ = true;
    if (workers_) workers_->abandon();
    text_.discard();  // what reached standard output or a device stays there
}

}  // namespace host
