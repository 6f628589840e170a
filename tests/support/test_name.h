// Test names made from text (file names, key lists, messages): GoogleTest
// takes only letters, digits and underscores, so every other character
// becomes '_'; empty text is "empty".
#pragma once
#include <string>

namespace fixture {

std::string test_name(std::string text);

}  // namespace fixture
