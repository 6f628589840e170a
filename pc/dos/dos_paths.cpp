// DOS names on the host file system. DOS compares names without regard to
// case and the host does not, so a component that is not there as written
// is looked for among the directory's entries case-insensitively.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "pc/dos/dos_files.h"

namespace pc {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string> split_components(const char* name) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* p = name; *p; ++p) {
        if (is_separator(*p)) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` whose name equals `component` but for case; the first
// in byte order when several do, so the choice does not depend on the
// order the host lists them in. Empty when there is none.
std::string find_ignoring_case(const std::string& dir, const std::string& component) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string best;
    while (dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (::strcasecmp(name.c_str(), component.c_str()) == 0 && (best.empty() || name < best)) {
            best = name;
        }
    }
    ::closedir(d);
    return best;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

HostPath resolve_dos_path(const char* dos_name) {
    HostPath result;
    if (!dos_name || !*dos_name) {
        result.error = dos_error::file_not_found;
        return result;
    }
    const char* name = dos_name;
    if (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':') name += 2;

    std::string path = is_separator(name[0]) ? "/" : "";
    std::vector<std::string> parts = split_components(name);
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        if (!path.empty() && path != "/" && !is_directory(path)) {
            result.error = dos_error::path_not_found;
            return result;
        }
        std::string exact = join(path, parts[i]);
        if (exists(exact)) {
            path = exact;
            continue;
        }
        std::string found = find_ignoring_case(path, parts[i]);
        if (found.empty()) {
            result.error = last ? dos_error::file_not_found : dos_error::path_not_found;
            return result;
        }
        path = join(path, found);
    }
    result.path = path.empty() ? "." : path;
    return result;
}

}  // namespace pc
