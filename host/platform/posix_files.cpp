/*
 * Serves a host directory read-only, with the open descriptor itself as the file id. Paths are
 * joined to the directory by host_path() before each system call that takes one. Reads of up to
 * read_ahead_size bytes are answered from one block per descriptor in read_ahead_, filled on
 * demand by pread; larger ones go straight to the file and leave the block as it was. The file
 * position is never used, so each read must bring its own offset.
 */
#include "host/platform/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

namespace {

pc::HostFileError error_from_errno(int err) {
    switch (err) {
    case ENOENT: return pc::HostFileError::not_found;
    case ENOTDIR: return pc::HostFileError::path_not_found;
    case EMFILE:
    case ENFILE: return pc::HostFileError::no_handles;
    default: return pc::HostFileError::denied;
    }
}

}  // namespace

PosixFiles::PosixFiles(std::string directory) : directory_(std::move(directory)) {}

std::string PosixFiles::host_path(const std::string& path) const {
    // An absolute path bypasses the directory, and ".." is not taken out, so a path can lead
    // outside it.
    if (directory_.empty() || (!path.empty() && path[0] == '/')) return path.empty() ? "." : path;
    if (path.empty() || path == ".") return directory_;
    return directory_.back() == '/' ? directory_ + path : directory_ + "/" + path;
}

pc::EntryKind PosixFiles::entry_kind(const std::string& path) const {
    struct stat st {};
    // stat follows symbolic links: a link to a directory counts as one, a dangling link as
    // missing. Any other failure, such as a denied search, also reads as missing.
    if (::stat(host_path(path).c_str(), &st) != 0) return pc::EntryKind::missing;
    return S_ISDIR(st.st_mode) ? pc::EntryKind::directory : pc::EntryKind::other;
}

std::vector<std::string> PosixFiles::entry_names(const std::string& path) const {
    std::vector<std::string> names;
    DIR* d = ::opendir(host_path(path).c_str());
    if (!d) return names;
    while (dirent* entry = ::readdir(d)) names.emplace_back(entry->d_name);
    ::closedir(d);
    return names;
}

pc::HostOpen PosixFiles::open(const std::string& path) {
    // Not blocking, so that opening a pipe cannot wait for a writer; then
    // only a regular file is kept.
    const int fd = ::open(host_path(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return pc::HostOpen{pc::no_host_file, error_from_errno(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return pc::HostOpen{pc::no_host_file, pc::HostFileError::not_a_file};
    }
    return pc::HostOpen{fd, pc::HostFileError::none};
}

namespace {

ssize_t pread_fully_once(int fd, uint8_t* buffer, size_t count, uint64_t offset) {
    while (true) {
        const ssize_t got = ::pread(fd, buffer, count, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

}  // namespace

pc::HostRead PosixFiles::read_at(pc::HostFileId file, uint64_t offset, uint8_t* buffer, size_t count) {
    // A read of exactly read_ahead_size still goes through the block.
    if (count == 0 || count > read_ahead_size) {
        const ssize_t got = pread_fully_once(file, buffer, count, offset);
        if (got < 0) return pc::HostRead{0, pc::HostFileError::read_failed};
        return pc::HostRead{size_t(got), pc::HostFileError::none};
    }
    ReadAhead& block = read_ahead_[file];
    // Inside the block, whole: from memory. Anything else, and a read that
    // reaches past the block's end (the file may have grown since), reads
    // a new block from where the read starts.
    if (!block.bytes || offset < block.offset || offset + count > block.offset + block.count) {
        if (!block.bytes) block.bytes.reset(new uint8_t[read_ahead_size]);
        const ssize_t got = pread_fully_once(file, block.bytes.get(), read_ahead_size, offset);
        if (got < 0) {
            // The failed read may have disturbed the buffer; with a count of 0 the next read
            // cannot match the block and must fetch again.
            block.count = 0;
            return pc::HostRead{0, pc::HostFileError::read_failed};
        }
        block.offset = offset;
        block.count = size_t(got);
    }
    const size_t from = size_t(offset - block.offset);
    // Less than asked for comes back near the end of the file: if 36 bytes remain, a read of 4096
    // there refills the block with 36, `from` is 0 and n is 36. At the end n is 0, without an
    // error.
    const size_t n = std::min(count, block.count - std::min(from, block.count));
    if (n > 0) std::memcpy(buffer, block.bytes.get() + from, n);
    return pc::HostRead{n, pc::HostFileError::none};
}

pc::HostSize PosixFiles::size(pc::HostFileId file) {
    struct stat st {};
    if (::fstat(file, &st) != 0) return pc::HostSize{0, pc::HostFileError::denied};
    return pc::HostSize{uint64_t(st.st_size), pc::HostFileError::none};
}

void PosixFiles::close(pc::HostFileId file) {
    // The system hands out descriptor numbers again, so a block left here would answer reads of
    // the next file with this one's bytes.
    read_ahead_.erase(file);
    ::close(file);
}

}  // namespace host
