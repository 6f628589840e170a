// A set of files held in memory, behind the same door as the host's files:
// what a build without a host, the fuzz target and the tests run the
// program on. Names may hold '/' for directories, which exist as long as a
// file lies in them. DOS finds the files through the same lookup as on a
// host (pc/dos/dos_paths.h): exactly, else without regard to case.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>
#include "pc/platform/host_files.h"

namespace pc {

class MemoryFiles final : public HostFiles {
public:
    // Adds the file `name`, or gives the one of that name new contents (a
    // file open meanwhile is read on with them, as a host file that grew).
    void put(std::string_view name, std::vector<uint8_t> bytes);
    void put(std::string_view name, std::string_view text);
    // Whether `name` (as given to put) is there, and its contents.
    bool has(std::string_view name) const;
    const std::vector<uint8_t>& contents(std::string_view name) const;

    EntryKind entry_kind(const std::string& path) const override;
    std::vector<std::string> entry_names(const std::string& path) const override;
    HostOpen open(const std::string& path) override;
    HostRead read_at(HostFileId file, uint64_t offset, uint8_t* buffer, size_t count) override;
    HostSize size(HostFileId file) override;
    void close(HostFileId) override {}

private:
    // `path` as a key: no leading '/', no empty or "." components, ".."
    // taken back; the root and the door's directory are one.
    static std::string key_of(std::string_view path);
    const std::vector<uint8_t>* file(HostFileId id) const;

    std::map<std::string, HostFileId> ids_;    // by key, so listings come sorted
    std::vector<std::vector<uint8_t>> files_;  // by id; an id stays valid for the set's life
};

}  // namespace pc
