#include "host/session/run_hint.h"

#include "pc/dos/dos_files.h"
#include "pc/dos/dos_paths.h"

namespace host {

using pc::Service;

namespace {

// What stood in the way of the program's open, looked up the way its DOS
// looks names up, through the same door: ": it is a folder" and the like,
// or "" when the door cannot tell.
std::string why_not_opened(pc::HostFiles& files, const std::string& dos_name) {
    const pc::HostPath found = pc::resolve_dos_path(files, dos_name.c_str());
    if (found.error == pc::dos_error::file_not_found) return ": there is no such file";
    if (found.error) return ": a folder on its path does not exist";
    if (files.entry_kind(found.path) == pc::EntryKind::directory) return ": it is a folder";
    const pc::HostOpen opened = files.open(found.path);
    switch (opened.error) {
    case pc::HostFileError::none: files.close(opened.file); return "";
    case pc::HostFileError::not_a_file: return ": it is not a regular file (DOS opens only disk files)";
    case pc::HostFileError::denied: return ": no permission to read it";
    default: return "";
    }
}

}  // namespace

void RunHint::observe(Service service) {
    if (service == Service::keyboard_check) ++frame_ends_;
    switch (stage_) {
    case Stage::before_marker:
        if (service == Service::dos_open) stage_ = Stage::marker_opened;
        break;
    case Stage::marker_opened:
        // A marker file that cannot be opened ends the program at once.
        marker_missing_ = service == Service::dos_terminate;
        stage_ = Stage::marker_read;
        break;
    case Stage::marker_read:
        if (service == Service::video_set_mode) stage_ = Stage::playback_mode;
        break;
    case Stage::playback_mode:
        if (service == Service::dos_open)
            stage_ = Stage::animation_opening;
        else if (service == Service::video_set_mode)
            stage_ = Stage::done;  // no file name: no open
        break;
    case Stage::animation_opening:
        if (service == Service::dos_read) {
            animation_opened_ = true;
            animation_reads_ = 1;
            stage_ = Stage::animation_open;
        } else {
            animation_open_failed_ = true;
            stage_ = Stage::done;
        }
        break;
    case Stage::animation_open:
        if (service == Service::dos_read)
            ++animation_reads_;
        else if (service == Service::dos_close)
            stage_ = Stage::done;
        break;
    case Stage::done: break;
    }
}

std::string RunHint::text(int status, const std::string* file, pc::HostFiles& files) const {
    if (status == 1) {
        return marker_missing_ ? "nothing played: there is no CHUNK.NFO in the current directory (exit status 1)"
                               : "nothing played: the first word of CHUNK.NFO does not have K as its fifth letter "
                                 "(exit status 1)";
    }
    if (status != 0 || frame_ends_ != 0) return "";
    if (!file || file->empty()) return "nothing played: no animation file was given";
    if (animation_open_failed_ || !animation_opened_)
        return "nothing played: cannot open " + *file + why_not_opened(files, *file);
    // The header read alone, then the close: the player refused the file.
    if (animation_reads_ <= 1) return "nothing played: " + *file + " is not a FLIC file (FLI AF11h or FLC AF12h)";
    return "nothing played: " + *file + " has no frames after its header";
}

}  // namespace host
