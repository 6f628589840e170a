// ffmpeg's concat list of the frame pictures ("ffconcat version 1.0"),
// each file with its duration in PC time, so that
// `ffmpeg -f concat -i FILE.ffconcat out.mp4` paces the video as the
// program paced the screen. Durations are whole microseconds, the list's
// own precision; like the GIF's delays, each is the difference of the
// rounded ends, counted from the first picture, so that they never drift.
// ffmpeg shows the last file of a list for one frame of its own (1/25 s)
// whatever its duration says, so the last picture is named once more,
// without a duration: it then stands for its own duration, and the video
// ends where the playback did.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class ConcatTimeline {
public:
    // A picture `file` (its name in the frames' folder) on the screen from `pit`;
    // the one before it, when it has no end yet, ends there.
    void picture(std::string file, uint64_t pit);
    // The picture on the screen ends at `pit` (the playback ended).
    void end(uint64_t pit);
    bool empty() const { return entries_.empty(); }

    // The list, each file in `folder` (the way from the list's folder to
    // the pictures' one; empty for the same). A picture without an end
    // lasts 0 s.
    std::string text(const std::string& folder) const;

private:
    struct Entry {
        std::string file;
        uint64_t start = 0;
        uint64_t end = 0;
        bool ended = false;
    };
    std::vector<Entry> entries_;
};

// PIT clocks as whole microseconds, rounded to nearest (halves up).
uint64_t pit_to_microseconds(uint64_t pit);

// `name` as a path of the list's `file` line: in single quotes, with a
// quote inside it closed, escaped and reopened.
std::string concat_quoted(const std::string& name);

}  // namespace host
