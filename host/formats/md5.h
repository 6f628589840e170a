// MD5 message digest (RFC 1321), for the frame hashes: the checksum that
// other tools' frame listings use, so that lists can be compared.
//
// One interface, one engine per build: the desktop build links
// md5_libcrypto.cpp (OpenSSL's libcrypto, its assembly), a build without
// it (the web page) md5_portable_engine.cpp over PortableMd5. CMake picks
// the engine (flicplay_md5); everything else sees only this class.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

class Md5 {
public:
    Md5();
    ~Md5();
    // A copy goes on from the same point: a digest of a common start with
    // different ends hashes the start once.
    Md5(const Md5& other);
    Md5& operator=(const Md5& other);

    void update(const void* data, size_t size);
    // The digest of everything given so far; the object is finished after.
    std::array<uint8_t, 16> finish();

    // The engine's name, for --version and the benchmarks.
    static const char* engine();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Lower-case hexadecimal, 32 digits.
std::string md5_hex(const std::array<uint8_t, 16>& digest);
std::string md5_hex(const void* data, size_t size);

}  // namespace host
