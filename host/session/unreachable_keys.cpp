/*
 * Finds scheduled keys that can never be typed because PC time stands still, and words the
 * messages about them. Before a run, the animation's header is read to see whether its frames wait
 * 0 ticks; during a run, the session uses the same condition on the options to decide whether to
 * watch for a clock that does not move, and builds its message here too. A separate hint covers
 * keys left over when a run ended normally before their time.
 */
#include "host/session/unreachable_keys.h"

#include <cstdio>

#include "flic/flic_format.h"
#include "flic/frame_time.h"
#include "host/cli/key_schedule.h"
#include "host/cli/program_arguments.h"
#include "pc/bios/keyboard.h"
#include "pc/clock/tick_clock.h"
#include "pc/dos/dos_paths.h"

namespace host {

namespace {

// Low byte first, as FLIC files store words: 12h AFh gives AF12h.
uint16_t word_at(const uint8_t* bytes, int offset) { return uint16_t(bytes[offset] | bytes[offset + 1] << 8); }

}  // namespace

// Gives nothing whenever the wait cannot be told: the name does not resolve, the open fails, the
// header is too short or the magic is neither of the two known.
std::optional<uint16_t> frame_ticks_of(pc::HostFiles& files, const std::string& dos_name) {
    const pc::HostPath found = pc::resolve_dos_path(files, dos_name.c_str());
    if (found.error) return std::nullopt;
    const pc::HostOpen opened = files.open(found.path);
    if (opened.error != pc::HostFileError::none) return std::nullopt;
    // The player's first read after the open: the header, from offset 0.
    uint8_t header[flic_header_size] = {};
    size_t got = 0;
    // A read may return fewer bytes than asked, so reading goes on until the header is full, the
    // file ends or an error comes. What arrived by then is still used, and got tells how much of
    // the header is real.
    while (got < sizeof header) {
        const pc::HostRead read = files.read_at(opened.file, got, header + got, sizeof header - got);
        if (read.error != pc::HostFileError::none || read.count == 0) break;
        got += read.count;
    }
    files.close(opened.file);
    if (got < size_t(header_offset::magic + 2)) return std::nullopt;
    const uint16_t magic = word_at(header, header_offset::magic);
    if (magic != fli_magic && magic != flc_magic) return std::nullopt;
    // Bytes a short file lacks keep what the player's buffer held before,
    // which the host cannot know.
    const int speed_bytes = magic == fli_magic ? 2 : 4;
    // The speed field is one word in an FLI and two in an FLC, so a header cut after the first
    // word is enough for the former only.
    if (got < size_t(header_offset::speed + speed_bytes)) return std::nullopt;
    const uint32_t speed = magic == fli_magic ? word_at(header, header_offset::speed)
                                              : uint32_t(word_at(header, header_offset::speed)) |
                                                    uint32_t(word_at(header, header_offset::speed + 2)) << 16;
    return ticks_for_speed(magic, speed);
}

bool ends_only_by_key_on_virtual_time(const Options& options) {
    // Zero passes means playing without end, so only a key stops the run, and under the virtual
    // clock only waits bring a timed key closer.
    return options.clock == pc::ClockKind::virtual_time && passes_asked(options.program_args) == 0;
}

std::vector<ScheduledKey> keys_timed_later(const std::vector<ScheduledKey>& keys) {
    std::vector<ScheduledKey> later;
    for (const ScheduledKey& key : keys) {
        // A key at PC time 0 is due from the start and needs no moving clock; keys tied to polls
        // do not depend on it either.
        if (key.at == ScheduledKey::At::pit && key.pit_time > 0) later.push_back(key);
    }
    return later;
}

std::string unreachable_keys_before_run(const Options& options, pc::HostFiles& files) {
    if (!ends_only_by_key_on_virtual_time(options) || options.program_args.empty()) return "";
    const std::vector<ScheduledKey> later = keys_timed_later(options.keys);
    if (later.empty()) return "";
    const std::string& file = options.program_args[0];
    // An unknown wait compares unequal to 0, so a file that cannot be judged raises no complaint
    // here.
    if (frame_ticks_of(files, file) != uint16_t(0)) return "";
    return unreachable_keys_message(later, "the frames of " + file + " wait 0 ticks");
}

// The list must not be empty, since its first key serves as the example when no Esc is found.
std::string unreachable_keys_message(const std::vector<ScheduledKey>& keys, const std::string& why) {
    std::string items;
    for (const ScheduledKey& key : keys) items += (items.empty() ? "" : ",") + key_item_text(key);
    // The example is the Esc that would end the run, if one is among them.
    ScheduledKey by_frame_end = keys.front();
    for (const ScheduledKey& key : keys) {
        if (key.key == pc::keys::esc) {
            by_frame_end = key;
            break;
        }
    }
    // Only the moment of the copied key is changed, to frame end 10 as a sample; the key itself
    // stays the user's own.
    by_frame_end.at = ScheduledKey::At::poll;
    by_frame_end.poll = 10;
    const bool one = keys.size() == 1;
    return "--keys=" + items + (one ? " is" : " are") + " never typed: " + why +
           ", so under --clock=virtual PC time stands still and with COUNT 0 the run never ends; time " +
           (one ? "it" : "them") + " by frame ends instead, as " + key_item_text(by_frame_end);
}

std::string keys_never_typed_hint(const std::vector<ScheduledKey>& keys, uint64_t exit_pit, uint32_t frame_ends) {
    if (keys.empty()) return "";
    std::string items;
    for (const ScheduledKey& key : keys) items += (items.empty() ? "" : ",") + key_item_text(key);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", double(exit_pit) / double(pc::pit_hz));
    // Whole ticks only: the division drops the part of a tick that had begun.
    return "--keys=" + items + (keys.size() == 1 ? " was" : " were") + " never typed: the run ended first, at " +
           seconds + " s of PC time (" + std::to_string(exit_pit / pc::pit_per_tick) + " ticks) after " +
           std::to_string(frame_ends) + " frame end" + (frame_ends == 1 ? "" : "s");
}

}  // namespace host
