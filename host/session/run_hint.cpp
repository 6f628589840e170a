/*
 * Works out why a run showed nothing. While the program runs, observe moves a small state machine
 * forward on each service call and records whether the marker file and the animation opened and
 * how many reads the animation got. Once the run has ended, text combines those findings with the
 * exit status and the count of frame ends to choose one sentence. When an open failed, it tries
 * the same name again through the host's files to learn the reason, so the answer reflects the
 * files as they are at that later moment.
 */
#include "host/session/run_hint.h"

#include "app/entry.h"
#include "pc/dos/dos_files.h"
#include "pc/dos/dos_paths.h"

namespace host {

using pc::Service;

namespace {

// What stood in the way of the program's open of `dos_name`, looked up the
// way its DOS looks names up, through the door the PC ran on.
enum class Obstacle { unknown, no_file, no_folder, folder, not_a_disk_file, no_permission };

// Checks go from the name to the file itself: first the path lookup, then the kind of entry, then
// a trial open whose error is translated. Any lookup error other than file_not_found counts as a
// missing folder.
Obstacle obstacle_to_open(pc::HostFiles& files, const std::string& dos_name) {
    const pc::HostPath found = pc::resolve_dos_path(files, dos_name.c_str());
    if (found.error == pc::dos_error::file_not_found) return Obstacle::no_file;
    if (found.error) return Obstacle::no_folder;
    if (files.entry_kind(found.path) == pc::EntryKind::directory) return Obstacle::folder;
    const pc::HostOpen opened = files.open(found.path);
    switch (opened.error) {
    // The file opens now, so the host has no reason to offer; the handle is closed again and the
    // hint goes without an explanation.
    case pc::HostFileError::none: files.close(opened.file); return Obstacle::unknown;
    case pc::HostFileError::not_a_file: return Obstacle::not_a_disk_file;
    case pc::HostFileError::denied: return Obstacle::no_permission;
    default: return Obstacle::unknown;
    }
}

// ": it is a folder" and the like, or "" when the host cannot tell.
std::string obstacle_text(Obstacle obstacle) {
    switch (obstacle) {
    case Obstacle::unknown: return "";
    case Obstacle::no_file: return ": there is no such file";
    case Obstacle::no_folder: return ": a folder on its path does not exist";
    case Obstacle::folder: return ": it is a folder";
    case Obstacle::not_a_disk_file: return ": it is not a regular file (DOS opens only disk files)";
    case Obstacle::no_permission: return ": no permission to read it";
    }
    return "";
}

// A word the marker check takes, for the hints.
constexpr const char* accepted_word = "FLICK";

// The cases run from the most certain cause to the least: a word given by --marker is blamed
// without looking at files, then a marker file that opened but was refused, and last one that did
// not open, where the obstacle decides between advice to write the file and a report that it
// cannot be read.
std::string marker_refused(pc::HostFiles& files, bool marker_missing, const std::optional<std::string>& marker_word) {
    const std::string marker = marker_file_name;
    const std::string status = " (exit status 1)";
    const std::string word = accepted_word;
    if (marker_word) {
        return "nothing played: the word of --marker does not have K as its fifth letter" + status + ", as " + word +
               " has";
    }
    if (!marker_missing) {
        return "nothing played: the first word of " + marker + " does not have K as its fifth letter" + status + "; " +
               word + " has: echo " + word + " > " + marker + ", or --marker=" + word;
    }
    const Obstacle obstacle = obstacle_to_open(files, marker);
    if (obstacle == Obstacle::no_file || obstacle == Obstacle::no_folder) {
        return "nothing played: there is no " + marker + " in the current directory" + status + "; write one (echo " +
               word + " > " + marker + ") or give --marker=" + word;
    }
    return "nothing played: " + marker + " in the current directory cannot be read" + obstacle_text(obstacle) + status +
           "; --marker=" + word + " shows the program one in its place";
}

}  // namespace

void RunHint::observe(Service service) {
    // Counted before the switch, so that polls count in every stage, also after the animation was
    // closed.
    if (service == Service::keyboard_check) ++frame_ends_;
    switch (stage_) {
    case Stage::before_marker:
        if (service == Service::dos_open) stage_ = Stage::marker_opened;
        break;
    case Stage::marker_opened:
        // A marker file that cannot be opened ends the program at once.
        marker_missing_ = service == Service::dos_terminate;
        // The stage moves on whether or not the open worked; marker_missing_ alone keeps the
        // result for text.
        stage_ = Stage::marker_read;
        break;
    case Stage::marker_read:
        // Opens and reads before the mode switch are passed over, so they cannot be mistaken for
        // the animation's.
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
            // The read that proves the open worked is itself the first one, so counting starts at
            // 1.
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

std::string RunHint::text(int status, const std::string* file, pc::HostFiles& files,
                          const std::optional<std::string>& marker_word) const {
    // Status 1 is taken as a refused marker before anything else is looked at, even the frame
    // count.
    if (status == 1) return marker_refused(files, marker_missing_, marker_word);
    if (status != 0 || frame_ends_ != 0) return "";
    if (!file || file->empty()) return "nothing played: no animation file was given";
    // The second test also covers a run that ended before any call could show how the animation's
    // open went.
    if (animation_open_failed_ || !animation_opened_)
        return "nothing played: cannot open " + *file + obstacle_text(obstacle_to_open(files, *file));
    // The header read alone, then the close: the player refused the file.
    if (animation_reads_ <= 1) return "nothing played: " + *file + " is not a FLIC file (FLI AF11h or FLC AF12h)";
    // At least two reads were seen: the program went on past the header, yet no frame end
    // followed.
    return "nothing played: " + *file + " has no frames after its header";
}

}  // namespace host
