// MD5 (RFC 1321) in plain C++, for the builds that have no crypto library:
// the web page's. The desktop build hashes through libcrypto (md5.h); the
// tests hold this one to libcrypto's digests.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace host {

class PortableMd5 {
public:
    PortableMd5();
    void update(const void* data, size_t size);
    // The digest of everything given so far; the object is finished after.
    std::array<uint8_t, 16> finish();

private:
    void block(const uint8_t* data);

    std::array<uint32_t, 4> state_;
    std::array<uint8_t, 64> pending_{};
    size_t pending_size_ = 0;
    uint64_t total_size_ = 0;
};

}  // namespace host
