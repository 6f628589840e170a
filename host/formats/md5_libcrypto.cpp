// The desktop build's MD5 engine: OpenSSL's libcrypto, whose assembly
// hashes a picture half again as fast as PortableMd5.
#include <openssl/evp.h>

#include <new>

#include "host/formats/md5.h"

namespace host {

namespace {

// Fetched once: an implicit fetch at every digest's start costs a lookup
// in the provider tables each time.
const EVP_MD* md5_method() {
    static EVP_MD* const method = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return method;
}

EVP_MD_CTX* checked(EVP_MD_CTX* ctx) {
    if (!ctx) throw std::bad_alloc();
    return ctx;
}

}  // namespace

struct Md5::State {
    State() : ctx(checked(EVP_MD_CTX_new())) {}
    ~State() { EVP_MD_CTX_free(ctx); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    EVP_MD_CTX* ctx;
};

Md5::Md5() : state_(std::make_unique<State>()) {
    if (!md5_method() || EVP_DigestInit_ex(state_->ctx, md5_method(), nullptr) != 1) throw std::bad_alloc();
}

Md5::~Md5() = default;

Md5::Md5(const Md5& other) : state_(std::make_unique<State>()) {
    if (EVP_MD_CTX_copy_ex(state_->ctx, other.state_->ctx) != 1) throw std::bad_alloc();
}

Md5& Md5::operator=(const Md5& other) {
    if (this != &other && EVP_MD_CTX_copy_ex(state_->ctx, other.state_->ctx) != 1) throw std::bad_alloc();
    return *this;
}

void Md5::update(const void* data, size_t size) { EVP_DigestUpdate(state_->ctx, data, size); }

std::array<uint8_t, 16> Md5::finish() {
    std::array<uint8_t, 16> digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(state_->ctx, digest.data(), &size);
    return digest;
}

const char* Md5::engine() { return "libcrypto"; }

}  // namespace host
