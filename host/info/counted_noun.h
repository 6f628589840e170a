// "1 byte", "2 bytes": a count with its noun, for messages.
#pragma once
#include <cstdint>
#include <string>

namespace host {

inline std::string counted(uint64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace host
