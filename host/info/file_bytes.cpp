/*
 * Gives random access to a host file through one window of its bytes. The constructor opens the
 * file and records its size, or leaves a reason in open_error_ and the object not open. After
 * that, at() answers from the window and calls load() when the offset lies outside it; bytes() is
 * built on at(), so either can throw FileReadFailed.
 */
#include "host/info/file_bytes.h"

#include <algorithm>

namespace host {

std::string open_error_text(pc::HostFileError error) {
    switch (error) {
    case pc::HostFileError::none: return "";
    case pc::HostFileError::not_found: return "there is no such file";
    case pc::HostFileError::path_not_found: return "a part of its path is not a folder";
    case pc::HostFileError::not_a_file: return "it is not a regular file (a folder, a device or a pipe)";
    case pc::HostFileError::denied: return "permission denied";
    case pc::HostFileError::no_handles: return "no file handles are left";
    case pc::HostFileError::read_failed: return "read error";
    }
    return "refused by the host";
}

FileBytes::FileBytes(pc::HostFiles& files, const std::string& path, size_t window)
    : files_(files), window_size_(std::max<size_t>(window, 1)) {
    const pc::HostOpen opened = files_.open(path);
    if (opened.error != pc::HostFileError::none) {
        open_error_ = open_error_text(opened.error);
        return;
    }
    const pc::HostSize size = files_.size(opened.file);
    if (size.error != pc::HostFileError::none) {
        // Closed here because file_ is not set yet, so the destructor would leave the handle open.
        files_.close(opened.file);
        open_error_ = open_error_text(size.error);
        return;
    }
    file_ = opened.file;
    size_ = size.bytes;
}

FileBytes::~FileBytes() {
    if (is_open()) files_.close(file_);
}

// Expects an offset below size_. With windows of 65536 bytes, offset 70000 loads from 65536 and
// returns index 4464.
uint8_t FileBytes::load(uint64_t offset) {
    // Windows lie on multiples of their size, so that a walk that steps
    // back a little (a second look at where the pass ended) finds its bytes
    // still there.
    window_start_ = offset / window_size_ * window_size_;
    // The last window is cut at the file's recorded end.
    const size_t count = size_t(std::min<uint64_t>(window_size_, size_ - window_start_));
    window_.resize(count);
    size_t done = 0;
    while (done < count) {
        const pc::HostRead got = files_.read_at(file_, window_start_ + done, window_.data() + done, count - done);
        if (got.error != pc::HostFileError::none || got.count == 0) {
            // A partly filled window must not stay: emptied, it makes the next at() load again
            // instead of returning bytes that were never read.
            window_.clear();
            throw FileReadFailed{got.error != pc::HostFileError::none ? open_error_text(got.error)
                                                                      : "the file became shorter while it was read"};
        }
        done += got.count;
    }
    return window_[offset - window_start_];
}

std::vector<uint8_t> FileBytes::bytes(uint64_t offset, size_t count) {
    std::vector<uint8_t> out;
    // Stopping at size_ keeps at() within its range; an offset at or past the end gives an empty
    // result.
    for (uint64_t at_offset = offset; at_offset < size_ && out.size() < count; ++at_offset)
        out.push_back(at(at_offset));
    return out;
}

}  // namespace host
