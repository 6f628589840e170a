// The door through which every output file is written. What its path
// stands for decides how (output_destination.h): a new or regular file
// appears only when complete, written under a temporary name in the same
// folder and renamed over the final name, so that a reader never sees half
// a file and a failed write leaves nothing behind; a device or FIFO, and
// standard output, are written directly, as they come.
//
// The temporary name is short and fixed in length (".flicplay-" and six
// letters), so that every name the file system takes for the final file
// works: a name of 255 bytes has no room for a suffix. The new files of a
// folder's sequence are made without a name (O_TMPFILE) where the file
// system can, and linked under theirs when complete.
#pragma once
#include <filesystem>
#include <string>
#include "host/output_paths/output_destination.h"
#include "host/output_paths/output_target.h"

namespace host {

class OutputFile {
public:
    explicit OutputFile(OutputTarget target);
    ~OutputFile();  // discards unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const OutputTarget& target() const { return target_; }
    // The name for messages: the path as named, or "standard output".
    std::string name() const;

    // Before the run: finds what the path stands for and refuses what
    // cannot be written, with `problem` set to the line for stderr. A new
    // or regular file's folder is probed with a temporary file, the one
    // test that covers permissions, read-only mounts and full inode tables
    // alike; a device is opened now (a FIFO waits here for its reader, as
    // any writer's open does). A PNG or GIF is refused for a terminal.
    bool prepare(std::string& problem) { return prepare(problem, true); }
    // prepare() for one more file of a folder whose probe passed (the next
    // frame pictures): what the path stands for is still looked at, the
    // probe file is not made again, as the file itself follows at once.
    // Such a file may be opened and written on one thread and committed on
    // another, one after the other.
    bool prepare_in_probed_folder(std::string& problem) { return prepare(problem, false); }
    // Why prepare() refused, without the line around it.
    const std::string& why() const { return why_; }

    // Written as it comes, not renamed at the end. Known from the name
    // before prepare() only for "-".
    bool direct() const;
    bool standard_output() const { return destination_.kind == Destination::Kind::standard_output; }
    // The bytes reach a terminal (known once prepared).
    bool terminal() const { return terminal_; }

    // The descriptor to write to, which stays the door's: the temporary
    // file is made at the first call. Prepares first when that was not
    // done. -1 with `error` set when it cannot be had.
    int open(std::string& error);

    // Completes the file: a temporary file is closed and renamed to the
    // final name, a device closed. False with `error` set when that fails;
    // the temporary file is then removed.
    bool commit(std::string& error);
    // Gives the file up: the temporary file is removed, nothing more is
    // written.
    void discard();

private:
    bool prepare(std::string& problem, bool probe);
    bool make_temporary(std::string& error);
    bool commit_unnamed(int fd, std::string& error);
    bool refuse(std::string why, std::string& problem);

    OutputTarget target_;
    std::string why_;
    Destination destination_;
    bool prepared_ = false;
    bool terminal_ = false;
    bool done_ = false;
    int fd_ = -1;  // the temporary file's or the device's; never standard output's
    std::filesystem::path temp_;
    bool one_of_many_ = false;  // a new file of a folder's sequence
    bool unnamed_ = false;      // the temporary file has no name (O_TMPFILE)
};

// The prefix of every temporary file an output holds while it is written.
inline constexpr const char* temporary_prefix = ".flicplay-";

// Removes every temporary file the doors hold, for a host about to end
// without unwinding (the window system gone). Not for a signal handler.
void remove_held_temporaries();

}  // namespace host
