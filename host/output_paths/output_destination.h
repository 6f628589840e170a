// What an output's path stands for on the host, found without touching
// anything: the one rule by which the checks before the run and the file
// door (output_file.h) both decide how a path is written, or why it cannot
// be.
//
//   nothing yet, a regular file   written under a temporary name in its
//                                 folder, then renamed over it (a symbolic
//                                 link is followed and its target replaced)
//   a character device, a FIFO    written directly: renaming over a device
//                                 node would replace the node itself
//   standard output ("-", or a    written directly to descriptor 1
//   path naming the file that
//   standard output is)
//   a folder, a socket, a block   refused
//   device
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>
#include "host/output_paths/output_target.h"

namespace host {

// Which file a path names. Two paths name the same file when they reach
// one device and inode (a hard link, a symbolic link, another spelling),
// or, for files that do not exist yet, when they resolve to one path.
struct FileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    bool regular = false;   // exists and is a regular file
    std::string canonical;  // when it does not exist: absolute, the links of its existing part resolved

    bool same_as(const FileIdentity& other) const;
};

FileIdentity identity_of(const std::filesystem::path& path);
// The file standard output is, when it has one.
FileIdentity standard_output_identity();

struct Destination {
    enum class Kind { standard_output, new_file, replaced_file, device };
    Kind kind = Kind::new_file;
    std::filesystem::path path;  // where the bytes go, symbolic links followed
    FileIdentity file;           // of `path`
    FileIdentity folder;         // of the folder that holds `path`
    // The folder of a new file does not exist (yet: another output may
    // make it). `why` says "no such folder" then.
    bool folder_missing = false;
    std::string why;  // empty: it can be written
};

// What `named` ("-": standard output) stands for now.
Destination find_destination(const std::string& named);

struct FolderDestination {
    std::filesystem::path path;
    FileIdentity identity;
    // The folders to be made, outermost first, the last being `path`;
    // empty when `path` exists.
    std::vector<std::filesystem::path> to_make;
    std::string why;  // empty: files can be written into it
};

FolderDestination find_folder(const std::string& named);

// An errno value as the reason in a message: "permission denied", "the file
// system is read-only", ...
std::string reason_for(int err);

// "cannot write PATH for --OPTION: WHY" ("cannot create the folder ..." for
// a folder), the line for stderr when a target is refused.
std::string cannot_write_line(const OutputTarget& target, const std::string& why);

}  // namespace host
