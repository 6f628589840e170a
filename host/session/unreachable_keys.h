// Keys timed in PC time that a run can never reach. Under --clock=virtual
// PC time moves only while the program waits for the tick count, and the
// player waits only after a frame, for the frame time its header gives:
// with frames of 0 ticks (FLI speed below 4, FLC below 55 ms), or passes
// without a frame, PC time stands still for good. With COUNT 0 such a run
// would then never type the key and never end.
#pragma once
#include <optional>
#include <string>
#include <vector>
#include "host/cli/options.h"
#include "pc/platform/host_files.h"

namespace host {

// The ticks the program will wait after each frame of the animation
// `dos_name`, read from its header through `files` as the player reads
// it; nullopt when that cannot be known before the run (no such file, a
// header too short to hold the speed) or when the player will refuse the
// file, so that the run ends by itself.
std::optional<uint16_t> frame_ticks_of(pc::HostFiles& files, const std::string& dos_name);

// Whether a run with these options can end only by a key, and PC time
// stands still unless the program waits: the virtual clock and COUNT 0.
bool ends_only_by_key_on_virtual_time(const Options& options);

// The keys of `keys` timed in PC time after the start (at start they are
// typed whatever the clock does).
std::vector<ScheduledKey> keys_timed_later(const std::vector<ScheduledKey>& keys);

// The mistake to report before the run, or "" when there is none: keys
// timed in PC time in a run that ends only by a key, of an animation whose
// frames wait 0 ticks.
std::string unreachable_keys_before_run(const Options& options, pc::HostFiles& files);

// The line for keys `keys` that cannot be typed because of `why`, with
// the way to type them by frame ends instead.
std::string unreachable_keys_message(const std::vector<ScheduledKey>& keys, const std::string& why);

// The hint after a run that ended by itself before typing `keys` (none:
// ""): when it ended, in PC time (PIT clocks) and frame ends.
std::string keys_never_typed_hint(const std::vector<ScheduledKey>& keys, uint64_t exit_pit, uint32_t frame_ends);

}  // namespace host
