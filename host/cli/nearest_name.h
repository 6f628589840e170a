// The name a mistyped word most likely meant, for "did you mean ...?": the
// one fewest single-letter edits away (an insertion, a deletion, a change,
// or two neighbours swapped), if it is near enough to be a slip rather
// than another word; or the one name the word begins.
#pragma once
#include <string>
#include <vector>

namespace host {

// Edits between `a` and `b`, a swap of neighbours counting as one.
size_t edit_distance(const std::string& a, const std::string& b);

// The first of `names` nearest to `word`; empty when none is near.
std::string nearest_name(const std::string& word, const std::vector<std::string>& names);

}  // namespace host
