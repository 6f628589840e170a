// The MD5 engine of builds without libcrypto: PortableMd5.
#include "host/formats/md5.h"
#include "host/formats/portable_md5.h"

namespace host {

struct Md5::State {
    PortableMd5 md5;
};

Md5::Md5() : state_(std::make_unique<State>()) {}
Md5::~Md5() = default;
// Copies the whole hashing state, bytes of an unfinished block included, so the two objects go on
// separately.
Md5::Md5(const Md5& other) : state_(std::make_unique<State>(*other.state_)) {}
// Self-assignment needs no check: it copies plain members into a State already allocated.
Md5& Md5::operator=(const Md5& other) {
    *state_ = *other.state_;
    return *this;
}

void Md5::update(const void* data, size_t size) { state_->md5.update(data, size); }

std::array<uint8_t, 16> Md5::finish() { return state_->md5.finish(); }

const char* Md5::engine() { return "portable"; }

}  // namespace host
