#include "host/cli/nearest_name.h"

#include <algorithm>

namespace host {

size_t edit_distance(const std::string& a, const std::string& b) {
    // Rows i-2, i-1 and i of the table of distances between prefixes.
    std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        before.swap(last);
        last.swap(row);
    }
    return last[b.size()];
}

std::string nearest_name(const std::string& word, const std::vector<std::string>& names) {
    // A third of the word may be wrong, at least two letters: "--trce",
    // "--displya", "--snapshotexit" are slips; "--fps" is not "--keys".
    const size_t near_enough = std::max<size_t>(2, word.size() / 3);
    std::string best;
    size_t best_distance = near_enough + 1;
    for (const std::string& name : names) {
        const size_t d = edit_distance(word, name);
        // Every letter wrong is another word, however short: "-q" is not "--to".
        if (d < best_distance && d < word.size()) {
            best = name;
            best_distance = d;
        }
    }
    if (!best.empty()) return best;
    // The start of a name ("--snap", "-q"), when it starts only one.
    std::string begun;
    for (const std::string& name : names) {
        if (name.compare(0, word.size(), word) != 0) continue;
        if (!begun.empty()) return "";
        begun = name;
    }
    return begun;
}

}  // namespace host
