// The host's file system behind the virtual DOS's files door: a directory
// of the host (the process's current directory unless one is given), files
// opened read-only as descriptors.
//
// The program reads its animation 4 KiB at a time; each DOS read would be
// a system call of its own. The door reads ahead instead, a large block at
// a time per open file, and answers the reads inside the block from it:
// the program sees the same bytes and counts, fewer calls reach the host.
// A read past what the block holds goes to the file again, so a file that
// grows while open is seen to grow.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>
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

    // The bytes read ahead per open file.
    static constexpr size_t read_ahead_size = size_t(64) << 10;

private:
    struct ReadAhead {
        uint64_t offset = 0;  // of the block's first byte in the file
        size_t count = 0;     // bytes the block holds
        std::unique_ptr<uint8_t[]> bytes;
    };

    std::string directory_;
    std::map<pc::HostFileId, ReadAhead> read_ahead_;
};

}  // namespace host
