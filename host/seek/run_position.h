// Where a run stands, as the user navigates it: frame ends counted from 1
// across passes (as --frames numbers its files), and the passes the
// program began by rewinding the file. A seek key names its target in
// these terms; the session then reaches it by replay (session_host.h).
#pragma once
#include <cstdint>
#include <optional>
#include <vector>
#include "host/session/run_controls.h"

namespace host {

class PassStarts {
public:
    // The program rewound the file after `frame_ends` frame ends: the next
    // pass begins at the one after. Passes seen before a replay went back
    // are kept: a replay sees the same ones again.
    void rewound(uint32_t frame_ends);

    struct Place {
        uint32_t pass = 1;     // 1-based
        uint32_t start = 1;    // the pass's first frame end
        uint32_t in_pass = 0;  // 1-based frame end within the pass; 0 before the first
    };
    Place place_of(uint32_t frame_end) const;
    // The first frame end of pass `pass` (1-based), once it was seen.
    std::optional<uint32_t> start_of(uint32_t pass) const;
    // Frame ends of one pass, once a pass has ended; before that, what the
    // file's header lets expect, if told.
    std::optional<uint32_t> pass_length() const;
    void expect_pass_length(uint32_t frame_ends) { expected_length_ = frame_ends; }

private:
    std::vector<uint32_t> starts_ = {1};
    std::optional<uint32_t> expected_length_;
};

struct SeekTarget {
    // The frame end to reach; 0 when it lies in a pass not begun yet.
    uint32_t frame_end = 0;
    // With frame_end 0: this many frame ends into the next pass (0 its first).
    uint32_t into_next_pass = 0;
    // Where the seek ends: held (a single step back), or as the run was.
    bool hold = false;
};

// Where `control` (a seek, run_controls.h: is_seek) leads from frame end
// `now`. Never before the first frame end.
SeekTarget seek_target(Control control, uint32_t now, const PassStarts& passes);

}  // namespace host
