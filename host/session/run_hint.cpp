#include "host/session/run_hint.h"

#include <sys/stat.h>
#include <unistd.h>

#include "host/platform/posix_files.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_paths.h"

namespace host {

using pc::Service;

namespace {

// What stood in the way of the program's open, looked up the way its DOS
// looks names up: ": it is a folder" and the like, or "" when the host
// cannot tell.
std::string why_not_opened(const std::string& dos_name) {
    const PosixFiles here;
    const pc::HostPath found = pc::resolve_dos_path(here, dos_name.c_str());
    if (found.error == pc::dos_error::file_not_found) return ": there is no such file";
    if (found.error) return ": a folder on its path does not exist";
    const std::string path = here.host_path(found.path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "";
    if (S_ISDIR(st.st_mode)) return ": it is a folder";
    if (!S_ISREG(st.st_mode)) return ": it is not a regular file (DOS opens only disk files)";
    if (::access(path.c_str(), R_OK) != 0) return ": no permission to read it";
    return "";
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

std::string RunHint::text(int status, const std::string* file) const {
    if (status == 1) {
        return marker_missing_ ? "nothing played: there is no CHUNK.NFO in the current directory (exit status 1)"
                               : "nothing played: the first word of CHUNK.NFO does not have K as its fifth letter "
                                 "(exit status 1)";
    }
    if (status != 0 || frame_ends_ != 0) return "";
    if (!file || file->empty()) return "nothing played: no animation file was given";
    if (animation_open_failed_ || !animation_opened_)
        return "nothing played: cannot open " + *file + why_not_opened(*file);
    // The header read alone, then the close: the player refused the file.
    if (animation_reads_ <= 1) return "nothing played: " + *file + " is not a FLIC file (FLI AF11h or FLC AF12h)";
    return "nothing played: " + *file + " has no frames after its header";
}

}  // namespace host
