#include "host/output_paths/output_destination.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace fs = std::filesystem;

namespace {

// As many links as the kernel itself follows before it gives up.
constexpr int most_links = 40;

fs::path folder_of(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A file that exists is known by its device and inode alone.
FileIdentity identity_from(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = uint64_t(st.st_dev);
    id.inode = uint64_t(st.st_ino);
    id.regular = S_ISREG(st.st_mode);
    return id;
}

// Where a dangling symbolic link points, followed through further links:
// the new file is made there, as open(2) with O_CREAT makes it. `path`
// itself when it is no link. 0, or ELOOP.
int follow_dangling_links(fs::path& path) {
    for (int hops = 0; hops < most_links; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::vector<char> target(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t got = ::readlink(path.c_str(), target.data(), target.size() - 1);
        if (got < 0) return errno;
        const fs::path next(std::string(target.data(), size_t(got)));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return ELOOP;
}

// The real path of an existing file, the links on the way resolved
// (including /proc's links to open files, which readlink(2) cannot name).
fs::path real_path_of(const fs::path& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    fs::path resolved(real);
    std::free(real);
    return resolved;
}

// The reason `folder` cannot take new files, or empty.
std::string folder_refusal(const fs::path& folder) {
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : reason_for(errno);
}

std::string refusal_for_kind(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    if (S_ISSOCK(mode)) return "it is a socket";
    if (S_ISBLK(mode)) return "it is a block device";
    return "it is not a file";
}

}  // namespace

bool FileIdentity::same_as(const FileIdentity& other) const {
    if (exists != other.exists) return false;
    if (exists) return device == other.device && inode == other.inode;
    return !canonical.empty() && canonical == other.canonical;
}

FileIdentity identity_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return identity_from(st);
    // Not there yet: the path with "." and ".." gone and the links of the
    // part that exists resolved, without a separator at the end.
    FileIdentity id;
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (!canonical.has_filename() && canonical.has_parent_path()) canonical = canonical.parent_path();
    id.canonical = canonical.string();
    return id;
}

FileIdentity standard_output_identity() {
    struct stat st {};
    if (::fstat(STDOUT_FILENO, &st) != 0) return {};
    return identity_from(st);
}

Destination find_destination(const std::string& named) {
    Destination d;
    if (named == "-") {
        d.kind = Destination::Kind::standard_output;
        d.file = standard_output_identity();
        return d;
    }
    if (named.empty()) {
        d.why = "the name is empty";
        return d;
    }
    d.path = named;
    struct stat st {};
    if (::stat(d.path.c_str(), &st) == 0) {
        d.file = identity_from(st);
        if (d.file.same_as(standard_output_identity())) {
            // /dev/stdout, or the file the shell sent standard output to:
            // written through descriptor 1, so that a file opened for
            // appending is appended to, not replaced.
            d.kind = Destination::Kind::standard_output;
        } else if (S_ISREG(st.st_mode)) {
            d.kind = Destination::Kind::replaced_file;
            d.path = real_path_of(d.path);
            d.folder = identity_of(folder_of(d.path));
            // rename(2) would replace a file the user may not write; it is
            // refused as writing it would be.
            if (::access(d.path.c_str(), W_OK) != 0) {
                d.why = reason_for(errno);
            } else {
                d.why = folder_refusal(folder_of(d.path));
            }
        } else if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            d.kind = Destination::Kind::device;
            if (::access(d.path.c_str(), W_OK) != 0) d.why = reason_for(errno);
        } else {
            d.why = refusal_for_kind(st.st_mode);
        }
        return d;
    }
    const int missing = errno;
    d.file = identity_of(d.path);
    if (missing != ENOENT) {
        d.why = reason_for(missing);
        return d;
    }
    if (const int err = follow_dangling_links(d.path)) {
        d.why = reason_for(err);
        return d;
    }
    d.kind = Destination::Kind::new_file;
    d.file = identity_of(d.path);
    const fs::path folder = folder_of(d.path);
    d.folder = identity_of(folder);
    if (!d.folder.exists) {
        d.folder_missing = true;
        d.why = "no such folder";
    } else {
        d.why = folder_refusal(folder);
    }
    return d;
}

FolderDestination find_folder(const std::string& named) {
    FolderDestination f;
    f.path = named;
    if (named == "-") {
        f.why = "a folder of files cannot go to standard output";
        return f;
    }
    if (named.empty()) {
        f.why = "the name is empty";
        return f;
    }
    struct stat st {};
    if (::stat(f.path.c_str(), &st) == 0) {
        f.identity = identity_from(st);
        f.why = S_ISDIR(st.st_mode) ? folder_refusal(f.path) : "it is not a folder";
        return f;
    }
    f.identity = identity_of(f.path);
    // Up to the first folder that exists; the ones below it are made.
    fs::path at = f.path.lexically_normal();
    if (!at.has_filename()) at = at.parent_path();
    std::vector<fs::path> missing;
    while (::stat(at.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) {
            f.why = reason_for(errno);
            return f;
        }
        missing.push_back(at);
        at = folder_of(at);
    }
    if (!S_ISDIR(st.st_mode)) {
        f.why = at.string() + " is not a folder";
        return f;
    }
    f.why = folder_refusal(at);
    f.to_make.assign(missing.rbegin(), missing.rend());
    return f;
}

std::string reason_for(int err) {
    switch (err) {
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the file system is read-only";
    case ENOENT: return "no such file or folder";
    case ENOTDIR: return "a part of the path is not a folder";
    case EISDIR: return "it is a folder";
    case ENAMETOOLONG: return "the name is too long";
    case ELOOP: return "too many levels of symbolic links";
    case ENOSPC: return "no space left on the device";
    default: {
        std::string text = std::strerror(err);
        if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = char(text[0] - 'A' + 'a');
        return text;
    }
    }
}

std::string cannot_write_line(const OutputTarget& target, const std::string& why) {
    const std::string what = target.kind == OutputTarget::Kind::folder ? "into the folder " + target.path : target.path;
    return "cannot write " + what + (target.option.empty() ? "" : " for " + target.option) + ": " + why;
}

}  // namespace host
