// The run from top to bottom: marker gate, mode 20, playback, restore.
#include "app/entry.h"

#include "app/entry_steps.h"
#include "flic/player.h"
#include "pc/services.h"
#include "video/get_video_mode.h"
#include "video/reset_screen.h"
#include "video/set_video_mode.h"

namespace {
constexpr ModeNumber playback_mode = 20;
constexpr uint8_t status_played = 0;
constexpr uint8_t status_refused = 1;
}  // namespace

void program_main(const std::vector<std::string>& args) {
    MarkerFile marker;
    if (!open_marker_file(marker)) pc::dos_terminate(status_refused);
    // The mode is recorded while the marker file is open, before its word
    // is read: the order the program has always had.
    const ModeNumber recorded = get_video_mode();
    char word[marker_word_size] = {};
    read_marker_word(marker, word);
    close_marker_file(marker);
    if (!marker_word_accepted(word)) pc::dos_terminate(status_refused);

    set_video_mode(playback_mode);
    const int16_t repeat_count = args.size() > 2 ? parse_repeat_count(args[2].c_str()) : int16_t(0);
    // Without a first argument there is no name; the open then fails.
    play_flic(args.size() > 1 ? args[1].c_str() : nullptr, repeat_count);
    set_video_mode(recorded);
    reset_screen();
    pc::dos_terminate(status_played);
}
