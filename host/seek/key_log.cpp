/*
 * Cuts the log back to a poll and tells which scheduled keys were typed by then.
 */
#include "host/seek/key_log.h"

#include <algorithm>

namespace host {

void KeyLog::forget_after(uint32_t poll) {
    std::erase_if(keys_, [poll](const LoggedKey& k) { return k.poll > poll; });
}

std::vector<bool> KeyLog::scheduled_typed_by(uint32_t poll, size_t count) const {
    std::vector<bool> typed(count, false);
    for (const LoggedKey& k : keys_) {
        // User-typed keys carry -1 and are passed over, as are indices outside `count`.
        if (k.poll <= poll && k.scheduled >= 0 && size_t(k.scheduled) < count) typed[size_t(k.scheduled)] = true;
    }
    return typed;
}

}  // namespace host
