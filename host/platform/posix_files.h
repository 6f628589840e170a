// The host's file system behind the virtual DOS's files door: a directory
// of the host (the process's current directory unless one is given), files
// opened read-only as descriptors.
#pragma once
#include <string>
#include "pc/platform/host_files.h"

namespace host {

class PosixFiles final : public pc::HostFiles {
public:
    // `directory`: where relative DOS names start; empty for the process's
    // current directory at each call.
    explicit PosixFiles(std::string directory = {});

    // The host's path for a path of this door (as resolve_dos_path hands
    // them back), to name the file to the host's own calls.
    std::string host_path(const std::string& path) const;

    pc::EntryKind entry_kind(const std::string& path) const override;
    std::vector<std::string> entry_names(const std::string& path) const override;
    pc::HostOpen open(const std::string& path) override;
    pc::HostRead read_at(pc::HostFileId file, uint64_t offset, uint8_t* buffer, size_t count) override;
    pc::HostSize size(pc::HostFileId file) override;
    void close(pc::HostFileId file) override;

private:
    std::string directory_;
};

}  // namespace host
