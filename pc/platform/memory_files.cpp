/*
 * Files live in a vector indexed by their id, and a sorted map leads from a normalised key to that
 * id. Paths coming in by name pass through key_of first, so different spellings of one path meet
 * at one key. Directories are not stored: they are inferred from keys that have the directory and
 * a '/' as prefix. After open has turned a path into an id, reads and sizes go by the id alone and
 * no open state is kept.
 */
#include "pc/platform/memory_files.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pc {

namespace {

bool inside(const std::string& key, const std::string& directory) {
    // The '/' test keeps "ab/c" out of "a", and the size test before it guarantees that there is a
    // character to look at.
    return directory.empty() || (key.size() > directory.size() && key.compare(0, directory.size(), directory) == 0 &&
                                 key[directory.size()] == '/');
}

}  // namespace

std::string MemoryFiles::key_of(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // A ".." with nothing left to take back is dropped, so "../a" gives "a" and
            // "a/./b//../c" gives "a/c".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string key;
    for (std::string_view part : parts) {
        if (!key.empty()) key += '/';
        key += part;
    }
    return key;
}

void MemoryFiles::put(std::string_view name, std::vector<uint8_t> bytes) {
    const std::string key = key_of(name);
    if (key.empty()) throw std::invalid_argument("a file needs a name");
    auto found = ids_.find(key);
    if (found != ids_.end()) {
        files_[size_t(found->second)] = std::move(bytes);
        return;
    }
    // The id is the index the contents are about to get, so it must be taken before push_back.
    ids_.emplace(key, HostFileId(files_.size()));
    files_.push_back(std::move(bytes));
}

void MemoryFiles::put(std::string_view name, std::string_view text) {
    put(name, std::vector<uint8_t>(text.begin(), text.end()));
}

bool MemoryFiles::has(std::string_view name) const { return ids_.count(key_of(name)) != 0; }

// The reference points into files_, so a put that adds a new name may invalidate it.
const std::vector<uint8_t>& MemoryFiles::contents(std::string_view name) const {
    auto found = ids_.find(key_of(name));
    if (found == ids_.end()) throw std::out_of_range("no such file in the set");
    return files_[size_t(found->second)];
}

EntryKind MemoryFiles::entry_kind(const std::string& path) const {
    const std::string key = key_of(path);
    if (key.empty()) return EntryKind::directory;
    if (ids_.count(key)) return EntryKind::other;
    // The first key after "key/" in order is inside it when anything is.
    auto next = ids_.upper_bound(key + '/');
    // The search starts at "a/" rather than "a" because a key such as "a-b" sorts between the two.
    return next != ids_.end() && inside(next->first, key) ? EntryKind::directory : EntryKind::missing;
}

std::vector<std::string> MemoryFiles::entry_names(const std::string& path) const {
    const std::string directory = key_of(path);
    std::vector<std::string> names;
    for (const auto& [key, id] : ids_) {
        if (!inside(key, directory)) continue;
        std::string rest = key.substr(directory.empty() ? 0 : directory.size() + 1);
        rest = rest.substr(0, rest.find('/'));
        // Keys sharing "a/" are neighbours in the map, so comparing with the last name is enough
        // to list "a" once for "a/x" and "a/y".
        if (names.empty() || names.back() != rest) names.push_back(rest);
    }
    return names;
}

HostOpen MemoryFiles::open(const std::string& path) {
    const std::string key = key_of(path);
    auto found = ids_.find(key);
    if (found != ids_.end()) return HostOpen{found->second, HostFileError::none};
    if (entry_kind(key) == EntryKind::directory) return HostOpen{no_host_file, HostFileError::not_a_file};
    // A file on the way stands where a directory should, as on a host.
    for (size_t slash = key.find('/'); slash != std::string::npos; slash = key.find('/', slash + 1)) {
        if (ids_.count(key.substr(0, slash))) return HostOpen{no_host_file, HostFileError::path_not_found};
    }
    return HostOpen{no_host_file, HostFileError::not_found};
}

const std::vector<uint8_t>* MemoryFiles::file(HostFileId id) const {
    return id >= 0 && size_t(id) < files_.size() ? &files_[size_t(id)] : nullptr;
}

HostRead MemoryFiles::read_at(HostFileId id, uint64_t offset, uint8_t* buffer, size_t count) {
    const std::vector<uint8_t>* bytes = file(id);
    if (!bytes) return HostRead{0, HostFileError::read_failed};
    // This must come before the subtraction below, which would wrap around for an offset past the
    // end.
    if (offset >= bytes->size()) return HostRead{};
    const size_t n = std::min<uint64_t>(count, bytes->size() - offset);
    std::memcpy(buffer, bytes->data() + offset, n);
    return HostRead{n, HostFileError::none};
}

HostSize MemoryFiles::size(HostFileId id) {
    const std::vector<uint8_t>* bytes = file(id);
    if (!bytes) return HostSize{0, HostFileError::denied};
    return HostSize{bytes->size(), HostFileError::none};
}

}  // namespace pc
