// An animation file's bytes as the host's own readers take them (--info,
// the hash list's header): opened through a files door, as playback opens
// the animation, so that a pipe or a device is refused at once instead of
// waited on, and read a window at a time, so that a file of any length
// costs the memory of one window. The inspector's walk reads forwards and
// skips, so every window is loaded about once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "pc/platform/host_files.h"

namespace host {

// A read of the host failed, or the file ended before the length it had
// when it was opened (it was cut short meanwhile): its bytes are not known.
struct FileReadFailed {
    std::string reason;
};

class FileBytes {
public:
    static constexpr size_t default_window = 64 * 1024;

    // Opens `path` (a path of `files`); is_open() tells whether it could be.
    FileBytes(pc::HostFiles& files, const std::string& path, size_t window = default_window);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    bool is_open() const { return file_ != pc::no_host_file; }
    // Why the file could not be opened, for a message ("there is no such file").
    const std::string& open_error() const { return open_error_; }
    // The file's length when it was opened.
    uint64_t size() const { return size_; }

    // The byte at `offset`, which is below size(). Throws FileReadFailed.
    uint8_t at(uint64_t offset) {
        const uint64_t in_window = offset - window_start_;
        return in_window < window_.size() ? window_[in_window] : load(offset);
    }
    // Up to `count` bytes from `offset` on, fewer where the file ends.
    std::vector<uint8_t> bytes(uint64_t offset, size_t count);

private:
    uint8_t load(uint64_t offset);

    pc::HostFiles& files_;
    pc::HostFileId file_ = pc::no_host_file;
    std::string open_error_;
    uint64_t size_ = 0;
    const size_t window_size_;
    uint64_t window_start_ = 0;
    std::vector<uint8_t> window_;  // the bytes from window_start_ on
};

// A door's refusal as the end of "cannot read FILE: ...".
std::string open_error_text(pc::HostFileError error);

}  // namespace host
