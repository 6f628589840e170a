// MD5 message digest (RFC 1321), for the frame hashes: the checksum that
// other tools' frame listings use, so that lists can be compared.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class Md5 {
public:
    Md5();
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

// Lower-case hexadecimal, 32 digits.
std::string md5_hex(const std::array<uint8_t, 16>& digest);
std::string md5_hex(const void* data, size_t size);

}  // namespace host
