// Why a run showed nothing, told from the order of the program's service
// calls as the host sees them: the marker-file open is the first DOS open;
// after the switch to the playback mode the next open is the animation's,
// and the header read follows it only when that open succeeded.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "pc/host_link.h"
#include "pc/platform/host_files.h"

namespace host {

class RunHint {
public:
    void observe(pc::Service service);

    // The one-line hint for a run that ended with `status`, or "" when the
    // run showed frames. `file` is the program's first argument, if any;
    // why it could not be opened is asked of `files`, the door the PC ran
    // on; `marker_word` is the word of --marker, if given.
    std::string text(int status, const std::string* file, pc::HostFiles& files,
                     const std::optional<std::string>& marker_word = {}) const;

    uint32_t frame_ends() const { return frame_ends_; }

private:
    enum class Stage : uint8_t {
        before_marker,      // no DOS open yet
        marker_opened,      // the next call tells whether the marker file opened
        marker_read,        // marker open succeeded
        playback_mode,      // the display was switched; the animation's open comes next
        animation_opening,  // the next call tells whether the animation opened
        animation_open,     // header read; counting reads until the close
        done,               // the animation was closed, or no open came
    };
    Stage stage_ = Stage::before_marker;
    bool marker_missing_ = false;
    bool animation_open_failed_ = false;
    bool animation_opened_ = false;
    uint32_t animation_reads_ = 0;
    uint32_t frame_ends_ = 0;
};

}  // namespace host
