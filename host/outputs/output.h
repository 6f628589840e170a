// One thing a run leaves besides the program's own behaviour: a file (a
// snapshot, the frames, a GIF, the trace, the frame hashes) or a line on
// stderr (the progress). The session drives every output through the same
// calls, in this order:
//
//   targets()       what it will write, checked by the list with every
//                   other output's before anything is prepared
//   prepare()       once, before the PC starts and before a display opens
//   begin()         once, as the PC is about to start
//   file_start()    before each program run: once, or for each file of a
//                   batch (--each), which all run on the one PC
//   frame_end()     at every frame end (the player's keyboard-status poll)
//   playback_end()  at every DOS close the program makes
//   exit_picture()  at the program's exit (DOS terminate), when wanted
//   finish()        once, when the run ended, or
//   discard()       once, when it was aborted (or never started)
//   hints()         after finish(), for the lines that tell of surprises
//
// An output never sees the host's overlay: it takes the picture before the
// display draws onto its own copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "host/output_paths/output_target.h"
#include "pc/picture.h"

namespace pc {
class Trace;
}

namespace host {

// What the PC shows at a frame end.
struct FrameEnd {
    // The picture the adapter shows. Scanning it out costs a whole picture,
    // so it is there only when some output's wants() asks for frame
    // pictures; null otherwise.
    const pc::Picture* picture = nullptr;
    uint64_t pit = 0;     // PC time: PIT clocks since power-on
    uint32_t number = 0;  // frame ends of the run so far, this one included
    // The program has drawn or set colours since it opened the animation
    // (display_writes.h): false while the screen shows only the mode
    // set's black.
    bool drawn = true;
    // The picture is the one the previous frame end handed over: nothing
    // the adapter shows moved since (see pc::Machine::picture_generation),
    // so what was made of it then stands.
    bool same_picture = false;
    // Those of the file playing (a batch plays several), this one included.
    uint32_t in_file = 0;
    // PC time of the run's first frame end, the origin of a timeline, when
    // the outputs see only a stretch of the run (--from); else none.
    std::optional<uint64_t> first_pit = std::nullopt;
};

// How the run that is about to start is seen.
struct RunStart {
    bool displayed = false;  // a window or the terminal shows the picture
};

// Which run of a batch is about to start: the program runs once per file
// of --each (once without it), and the outputs span them all.
struct FileStart {
    size_t index = 0;  // 0 for the first
    size_t count = 1;
    const std::vector<std::string>* program_args = nullptr;  // that run's FILE COUNT
};

class Output {
public:
    // What an output needs the session to scan out for it.
    struct Wants {
        bool frame_pictures = false;
        bool exit_picture = false;
    };

    virtual ~Output() = default;

    // The file or folder written, as the user named it, for messages; empty
    // for what is not a file of its own.
    virtual std::string path() const = 0;
    // Whether an aborted run leaves path() unwritten, so the user is told:
    // true for a file that only finish() completes, false where every part
    // is whole as it comes (the frame pictures) or there is no file.
    virtual bool lost_when_discarded() const { return true; }
    // Read once, when the output joins the session's list.
    virtual Wants wants() const { return {}; }
    // The files and folders it will write; none for what writes no file.
    virtual std::vector<OutputTarget> targets() const { return {}; }

    // Makes the output ready before the PC starts, so that a long run is
    // not wasted on a file that could never be written: a file written
    // during the run is opened here, one written at the end is probed.
    // False with `problem` set to the line for stderr when it cannot be.
    virtual bool prepare(std::string& problem) = 0;
    virtual void begin(const RunStart&) {}
    virtual void file_start(const FileStart&) {}

    virtual void frame_end(const FrameEnd&) {}
    // A DOS close at PC time `pit`. The animation's close ends the playback
    // (the end of the last frame's wait); a close before the first frame
    // end (the marker file's) ends nothing.
    virtual void playback_end(uint64_t /*pit*/) {}
    // The picture at exit, after the program restored the display.
    virtual void exit_picture(const pc::Picture&) {}

    // The output can write nothing more (a write failed for good: a full
    // disk, its folder gone). A run that would play for ever with nothing
    // shown then ends at the next frame end instead of playing on for
    // nothing; finish() says what was not written and why.
    virtual bool failed_for_good() const { return false; }

    // Where the PC records what the program does, for the output that
    // writes the trace; null for every other.
    virtual pc::Trace* trace() { return nullptr; }

    // Completes the output. False with `failure` set to the line for stderr
    // that names what was not written and why; nothing half-written is
    // left behind then.
    virtual bool finish(std::string& failure) = 0;
    // The run was aborted: temporary files are removed, nothing more is
    // written.
    virtual void discard() = 0;

    // Lines for stderr about what the finished output holds that the user
    // may not expect (not with --quiet); none by default.
    virtual std::vector<std::string> hints() const { return {}; }
};

// "PATH not written: WHY", the line of a failed finish().
inline std::string not_written_line(const std::string& path, const std::string& why) {
    return path + " not written: " + why;
}

}  // namespace host
