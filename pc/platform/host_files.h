// The door through which the virtual DOS reaches the files of its host: a
// directory of names to look DOS paths up in, and files opened read-only
// and read at an offset. The host hands one over at power-on
// (pc/platform/platform.h); DOS error codes are decided by the virtual DOS
// from the small error kind the door reports, so every door gives the
// program the same answers.
//
// Paths are the door's own: components joined by '/', relative to the
// door's directory, or from its root when they begin with '/'. They are
// what resolve_dos_path (pc/dos/dos_paths.h) hands back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// What stands at a path, as far as the DOS lookup needs to know.
enum class EntryKind : uint8_t {
    missing,
    directory,
    other,  // a file, or anything else that is not a directory
};

enum class HostFileError : uint8_t {
    none,
    not_found,       // nothing of that name
    path_not_found,  // a directory on the way is missing or is not a directory
    not_a_file,      // a directory, device or pipe: DOS opens disk files only
    denied,          // no permission, or another refusal of the host
    no_handles,      // the host has no file handles left
    read_failed,     // the host could not read: an error, never data
};

// A door's own number for an open file; negative for none.
using HostFileId = int32_t;
constexpr HostFileId no_host_file = -1;

struct HostOpen {
    HostFileId file = no_host_file;
    HostFileError error = HostFileError::none;
};

struct HostRead {
    size_t count = 0;  // 0: the end of the file
    HostFileError error = HostFileError::none;
};

struct HostSize {
    uint64_t bytes = 0;
    HostFileError error = HostFileError::none;
};

class HostFiles {
public:
    virtual ~HostFiles() = default;

    // What is at `path` (a link is followed).
    virtual EntryKind entry_kind(const std::string& path) const = 0;
    // The names in the directory `path` ("" the door's directory), in any
    // order; none when it cannot be listed.
    virtual std::vector<std::string> entry_names(const std::string& path) const = 0;

    // Opens a regular file for reading. Never waits: a pipe without a
    // writer is refused at once, as any file DOS would not call a file.
    virtual HostOpen open(const std::string& path) = 0;
    // One read of up to `count` bytes at `offset`; fewer bytes are not the
    // end of the file, only a count of 0 is. Called once per DOS read (of
    // up to 64 KiB), never per byte.
    virtual HostRead read_at(HostFileId file, uint64_t offset, uint8_t* buffer, size_t count) = 0;
    // The file's size now: a file may grow while it is open.
    virtual HostSize size(HostFileId file) = 0;
    virtual void close(HostFileId file) = 0;
};

}  // namespace pc
