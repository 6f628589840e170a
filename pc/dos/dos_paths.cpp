// DOS names over the host's files. DOS compares names without regard to
// case and the host may not, so a component that is not there as written
// is looked for among the directory's entries case-insensitively.
#include "pc/dos/dos_paths.h"

#include <vector>

#include "pc/dos/dos_files.h"

namespace pc {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// DOS folds the letters A-Z only; other bytes compare as they are.
char folded(char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; }

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i])) return false;
    return true;
}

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

// The entry of `dir` whose name equals `component` but for case; the first
// in byte order when several do. Empty when there is none.
std::string find_ignoring_case(const HostFiles& files, const std::string& dir, const std::string& component) {
    std::string best;
    for (const std::string& name : files.entry_names(dir)) {
        if (equal_ignoring_case(name, component) && (best.empty() || name < best)) best = name;
    }
    return best;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace

HostPath resolve_dos_path(const HostFiles& files, const char* dos_name) {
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
        if (!path.empty() && path != "/" && files.entry_kind(path) != EntryKind::directory) {
            result.error = dos_error::path_not_found;
            return result;
        }
        std::string exact = join(path, parts[i]);
        if (files.entry_kind(exact) != EntryKind::missing) {
            path = exact;
            continue;
        }
        std::string found = find_ignoring_case(files, path, parts[i]);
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
