// The checks every output's targets go through together before the run,
// so that no output destroys a file the user has: none may write over the
// animation or the marker file (the very files the virtual DOS will open
// for their names), another output's file, or a file a folder output will
// write; at most one may go to standard output. Paths are compared as the
// file system sees them (device and inode; the resolved path for a file not
// there yet), so "./a.fli", another case of the name, a hard link and a
// symbolic link are all the same file.
#pragma once
#include <filesystem>
#include <string>
#include <vector>
#include "host/output_paths/output_destination.h"
#include "host/output_paths/output_target.h"

namespace host {

// A file the run reads.
struct RunInput {
    std::string role;  // "the animation", "the marker file"
    std::string name;  // as the program is given it
    FileIdentity identity;
};

// The marker file and the animation (the program's first argument) as the
// virtual DOS's lookup finds them in the current directory, when they are
// regular files there.
std::vector<RunInput> run_inputs(const std::vector<std::string>& program_args);
// The same for a batch (--each): the marker file and every run's animation.
std::vector<RunInput> run_inputs(const std::vector<std::vector<std::string>>& runs);

struct CheckedTargets {
    struct Folder {
        std::filesystem::path path;
        const OutputTarget* target;  // whose folder it is
    };
    // The folders the outputs need that are not there yet, outermost
    // first: made before any output is prepared, since one output's file
    // may go into another's folder.
    std::vector<Folder> folders_to_make;
    bool standard_output = false;  // an output writes to standard output
};

// Every target checked, in the order given; false with `problem` set to
// the line for stderr about the first that cannot be written as asked.
bool check_targets(const std::vector<OutputTarget>& targets, const std::vector<RunInput>& inputs,
                   CheckedTargets& checked, std::string& problem);

class OutputList;

// The outputs of a run made ready on this host: every output's targets
// checked together against `inputs` and each other, the folders they need
// made, then every output prepared in order. At the first problem, false
// with `problem` set; every output is then discarded and the folders made
// are removed again, so that a refused run leaves nothing behind.
bool prepare_checked(OutputList& outputs, const std::vector<RunInput>& inputs, std::string& problem);

}  // namespace host
