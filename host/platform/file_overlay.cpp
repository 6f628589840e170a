#include "host/platform/file_overlay.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace host {

namespace {

// The ids of the door below move up by one, so that 0 is the overlaid
// file's whatever ids the door below hands out.
constexpr pc::HostFileId overlaid_id = 0;
pc::HostFileId up(pc::HostFileId below) { return below == pc::no_host_file ? below : below + 1; }
pc::HostFileId down(pc::HostFileId id) { return id - 1; }

// DOS folds the letters A-Z only, as the lookup does.
bool equal_ignoring_case(const std::string& a, const std::string& b) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); });
}

// The components of a relative `path` with "." and ".." taken out, as the
// door below reads it; nullopt for a path from the root or above the
// door's directory, which the overlay never touches.
std::optional<std::vector<std::string>> components_within(const std::string& path) {
    std::vector<std::string> parts;
    if (!path.empty() && path[0] == '/') return std::nullopt;
    size_t begin = 0;
    while (begin <= path.size()) {
        const size_t slash = std::min(path.find('/', begin), path.size());
        const std::string part = path.substr(begin, slash - begin);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        begin = slash + 1;
    }
    return parts;
}

bool is_door_directory(const std::string& path) {
    const auto parts = components_within(path);
    return parts && parts->empty();
}

// The name of `path` when it names an entry of the door's own directory
// ("CHUNK.NFO", "./CHUNK.NFO"); empty otherwise.
std::string name_in_door_directory(const std::string& path) {
    const auto parts = components_within(path);
    return parts && parts->size() == 1 ? parts->front() : "";
}

}  // namespace

FileOverlay::FileOverlay(pc::HostFiles& below, std::string name, std::vector<uint8_t> bytes)
    : below_(below), name_(std::move(name)), bytes_(std::move(bytes)) {}

FileOverlay::Entry FileOverlay::entry_at(const std::string& path) const {
    const std::string name = name_in_door_directory(path);
    if (name == name_) return Entry::overlaid;
    return equal_ignoring_case(name, name_) ? Entry::hidden : Entry::below;
}

pc::EntryKind FileOverlay::entry_kind(const std::string& path) const {
    switch (entry_at(path)) {
    case Entry::overlaid: return pc::EntryKind::other;
    case Entry::hidden: return pc::EntryKind::missing;
    case Entry::below: break;
    }
    return below_.entry_kind(path);
}

std::vector<std::string> FileOverlay::entry_names(const std::string& path) const {
    std::vector<std::string> names = below_.entry_names(path);
    if (!is_door_directory(path)) return names;
    names.erase(std::remove_if(names.begin(), names.end(),
                               [this](const std::string& name) { return equal_ignoring_case(name, name_); }),
                names.end());
    names.push_back(name_);
    return names;
}

pc::HostOpen FileOverlay::open(const std::string& path) {
    switch (entry_at(path)) {
    case Entry::overlaid: return pc::HostOpen{overlaid_id, pc::HostFileError::none};
    case Entry::hidden: return pc::HostOpen{pc::no_host_file, pc::HostFileError::not_found};
    case Entry::below: break;
    }
    pc::HostOpen opened = below_.open(path);
    opened.file = up(opened.file);
    return opened;
}

pc::HostRead FileOverlay::read_at(pc::HostFileId file, uint64_t offset, uint8_t* buffer, size_t count) {
    if (file != overlaid_id) return below_.read_at(down(file), offset, buffer, count);
    if (offset >= bytes_.size()) return pc::HostRead{0, pc::HostFileError::none};
    const size_t got = std::min<uint64_t>(count, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, got);
    return pc::HostRead{got, pc::HostFileError::none};
}

pc::HostSize FileOverlay::size(pc::HostFileId file) {
    if (file != overlaid_id) return below_.size(down(file));
    return pc::HostSize{bytes_.size(), pc::HostFileError::none};
}

void FileOverlay::close(pc::HostFileId file) {
    if (file != overlaid_id) below_.close(down(file));
}

}  // namespace host
