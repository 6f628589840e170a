/*
 * Keeps the first ten findings of a code and only counts later ones, so count() still gives the
 * full number.
 */
#include "host/info/flic_report.h"

namespace host {

void FlicReport::add(Finding finding) {
    auto more = unlisted.find(finding.code);
    // An entry here means the listing is already full, so warnings need not be scanned again.
    if (more != unlisted.end()) {
        ++more->second;
        return;
    }
    size_t listed = 0;
    for (const Finding& f : warnings) listed += f.code == finding.code;
    if (listed < listed_per_kind)
        warnings.push_back(std::move(finding));
    else
        unlisted[finding.code] = 1;
}

uint64_t FlicReport::count(const std::string& code) const {
    uint64_t n = 0;
    for (const Finding& f : warnings) n += f.code == code;
    auto more = unlisted.find(code);
    return n + (more == unlisted.end() ? 0 : more->second);
}

}  // namespace host
