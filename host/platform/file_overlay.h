// One file held in memory, shown over another files door in that door's
// directory: the marker file given on the command line (--marker), so
// that an animation in a read-only folder or an archive can be played
// without writing into it. An entry of the door below whose name equals
// it but for case is hidden, so that the DOS lookup, which takes the
// first of several names in byte order, finds this one alone, by any
// case. Everything else is the door below's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "pc/platform/host_files.h"

namespace host {

class FileOverlay final : public pc::HostFiles {
public:
    // `below` must outlive this door.
    FileOverlay(pc::HostFiles& below, std::string name, std::vector<uint8_t> bytes);

    pc::EntryKind entry_kind(const std::string& path) const override;
    std::vector<std::string> entry_names(const std::string& path) const override;
    pc::HostOpen open(const std::string& path) override;
    pc::HostRead read_at(pc::HostFileId file, uint64_t offset, uint8_t* buffer, size_t count) override;
    pc::HostSize size(pc::HostFileId file) override;
    void close(pc::HostFileId file) override;

private:
    enum class Entry { overlaid, hidden, below };
    Entry entry_at(const std::string& path) const;

    pc::HostFiles& below_;
    std::string name_;
    std::vector<uint8_t> bytes_;
};

}  // namespace host
