/*
 * Rewrites its own copy byte by byte: "a-b.flc" becomes "a_b_flc".
 */
#include "support/test_name.h"

#include <cctype>

namespace fixture {

std::string test_name(std::string text) {
    if (text.empty()) return "empty";
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return text;
}

}  // namespace fixture
