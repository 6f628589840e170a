// The host's options: how the virtual PC is built, what is typed on its
// keyboard, which outputs are written, and the program's own arguments.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include "host/formats/picture_scaling.h"
#include "host/formats/png_writer.h"
#include "pc/config.h"

namespace host {

enum class DisplayKind { none, auto_select, window, terminal };

// A key typed on the PC's keyboard by the host, at a moment of the run.
struct ScheduledKey {
    enum class At {
        start,  // before the first keyboard-status poll
        pit,    // once PC time (PIT clocks since power-on) reaches `pit_time`
        poll,   // just before the `poll`-th keyboard-status poll (1-based)
    };
    uint16_t key = 0;  // BIOS word: scan code high, ASCII low
    At at = At::start;
    uint64_t pit_time = 0;
    uint32_t poll = 0;
    bool operator==(const ScheduledKey&) const = default;
};

// A frame end by its number (1-based, across passes, as --frames numbers
// its files), or with `pit` the first one at (--from, --start) or the last
// one up to (--to) that moment of PC time, PIT clocks since power-on.
struct FramePoint {
    uint32_t frame_end = 0;
    std::optional<uint64_t> pit = std::nullopt;
    bool operator==(const FramePoint&) const = default;
};

// What stands behind DOS standard output when it is a terminal.
enum class ConsoleChoice { from_stdout, ansi, plain };

struct Options {
    DisplayKind display = DisplayKind::auto_select;
    pc::ClockKind clock = pc::ClockKind::real;
    std::optional<uint32_t> clock_start_ticks;
    std::vector<ScheduledKey> keys;
    std::string trace_path;
    std::string snapshot_path;               // picture at the last frame end (or at exit)
    std::string snapshot_exit_path;          // picture at exit
    std::string frames_dir;                  // one picture per frame end
    int png_level = host::png_frames_level;  // --png-level: zlib level of the frames
    std::string timeline_path;               // --timeline: ffmpeg's concat list of the frames
    bool quiet = false;
    // --message-box: a mistake is shown in a message box as well (the
    // desktop entry's, for a run without a terminal).
    bool message_box = false;
    uint8_t start_mode = 0x03;
    ConsoleChoice console = ConsoleChoice::from_stdout;
    std::string record_path;  // GIF of the playback (--record)
    int gif_loop = 0;         // --gif-loop: ffmpeg's -loop, -1 once, 0 for ever, N times
    // --output-scale, --output-aspect: the GIF's and the PNGs' size (not
    // the hashes', which are of the PC's own picture).
    OutputShape output_shape;
    int scale = 0;                // window: pixels per picture pixel; 0: the largest that fits
    bool square_pixels = false;   // --aspect=square: no stretch to the CRT's 4:3
    double speed = 1;             // --speed: PC time against host time at start (real clock)
    bool overlay = false;         // --overlay: the status overlay on from the start
    std::string terminal_colors;  // --terminal-colors: 24bit, 256 or 16; empty: as the terminal says
    // --marker=WORD: the program is shown a marker file holding WORD in
    // place of the one in the current directory.
    std::optional<std::string> marker_word;

    // Everything from the first argument that is not a host option on:
    // FILE, COUNT and whatever follows, as text.
    std::vector<std::string> program_args;
    // --each=COUNT: every argument above is a FILE, each played COUNT times
    // by a program run of its own, one after the other on the same PC.
    std::optional<std::string> each_count;

    // --info FILE...: describe the animations instead of running the
    // program; --json: as JSON; --chunks: every frame and sub-chunk in the text.
    bool info = false;
    bool info_json = false;
    bool info_chunks = false;
    // --hash=FILE ("-": standard output): one checksum line per frame end;
    // --hash-indices: of the index bytes alone, without the palette.
    std::string hash_path;
    bool hash_indices = false;

    // --start: the display begins there, the run catching up to it first.
    std::optional<FramePoint> start;
    // --from, --to: the outputs' stretch of the run (frame_range.h).
    std::optional<FramePoint> from, to;
};

}  // namespace host
