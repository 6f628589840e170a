/*
 * Reads a file in blocks of 64 KiB and appends them to the caller's vector, whose existing content
 * counts towards the limit.
 */
#include "host/inspect/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

bool read_file_bytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, size_t limit) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    uint8_t block[65536];
    size_t n;
    while (bytes.size() < limit && (n = std::fread(block, 1, std::min(sizeof block, limit - bytes.size()), f)) > 0) {
        bytes.insert(bytes.end(), block, block + n);
    }
    const bool failed = std::ferror(f);
    // Saved before fclose, which may change errno and so lose the reason for the failed read.
    const int read_errno = errno;
    std::fclose(f);
    if (failed) error = read_errno ? std::strerror(read_errno) : "read error";
    return !failed;
}

}  // namespace host
