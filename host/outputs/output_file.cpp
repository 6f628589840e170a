/*
 * Keeps a file under a temporary name until commit renames it to its final one. A failed rename,
 * discard, or the destructor when neither was called, removes the temporary file; done_ records
 * that the matter is settled. can_create_file tests ahead of time whether such a file could be
 * made.
 */
#include "host/outputs/output_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace host {

namespace {

std::filesystem::path temp_name_for(const std::filesystem::path& final_path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = final_path;
    // Appended to the full name, so the file stays in the target's folder and the rename need not
    // cross file systems: out.gif gives out.gif.tmp-812-0 in process 812, and the counter keeps
    // later names apart.
    name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return name;
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    // A bare name such as out.png has an empty parent, which means the current folder.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

OutputFile::OutputFile(std::filesystem::path final_path)
    : final_(std::move(final_path)), temp_(temp_name_for(final_)) {}

OutputFile::~OutputFile() {
    if (!done_) discard();
}

bool OutputFile::commit(std::string& error) {
    std::error_code ec;
    std::filesystem::rename(temp_, final_, ec);
    if (ec) {
        error = ec.message();
        discard();
        return false;
    }
    done_ = true;
    return true;
}

void OutputFile::discard() {
    std::error_code ec;
    std::filesystem::remove(temp_, ec);
    // Set even when the removal failed, so the destructor does not try again.
    done_ = true;
}

bool can_create_file(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (path.empty()) {
        error = "empty file name";
        return false;
    }
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a directory";
        return false;
    }
    // Creating and removing a probe file is the one test that covers
    // permissions, read-only mounts and missing folders alike.
    std::filesystem::path probe = temp_name_for(path);
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        int err = errno;
        error = std::strerror(err);
        if (err == ENOENT && !std::filesystem::is_directory(folder_of(path), ec)) error = "no such directory";
        return false;
    }
    ::close(fd);
    std::filesystem::remove(probe, ec);
    return true;
}

}  // namespace host
