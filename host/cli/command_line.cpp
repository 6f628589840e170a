/*
 * Turns the argument list into Options in two stages. The split comes first: each word is looked
 * up among the CLI11 declarations and goes either to the host or to the program, and the first
 * mistake found is kept. Only the host's words then reach CLI11, which fills Options and
 * DeclaredValues; the values kept as text are converted afterwards and checked against each other.
 * Both public functions declare the options through declare_options, so they agree on what is an
 * option. Errors after the split travel as exceptions and end up as the result's action and text.
 */
#include "host/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "host/cli/help_layout.h"
#include "host/cli/key_schedule.h"
#include "host/cli/nearest_name.h"
#include "host/session/run_controls.h"
#include "pc/clock/tick_clock.h"

namespace host {

namespace {

// A dash and digits: a negative COUNT, which the program reads itself
// ("-1" plays 65535 times).
bool negative_number(const std::string& arg) {
    // The length test comes first because all_of holds for an empty range: without it "-" alone
    // would count as a number. "-1" is one; "-1x" and "-1.5" are not and are looked up as options.
    return arg.size() > 1 && arg[0] == '-' &&
           std::all_of(arg.begin() + 1, arg.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Every word that begins with a dash is the host's, except "-" alone (a
// name like any other) and a negative number. A file whose name begins
// with a dash goes after "--", as with any GNU tool.
bool looks_like_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-' && !negative_number(arg); }

// "03", "3", "13h", "0x13": a BIOS mode number, in hexadecimal.
bool parse_hex_mode(std::string text, uint8_t& mode) {
    // Only one of the two notations is removed: "0x13" and "13h" both leave "13", while "0x13h"
    // leaves "13h", which is too long. A bare "0x" keeps its x and fails the digit test.
    if (text.size() > 2 && (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0))
        text.erase(0, 2);
    else if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
        text.pop_back();
    // Two hexadecimal digits are at most FF, so the value always fits the uint8_t. On every
    // failure `mode` keeps what it held.
    if (text.empty() || text.size() > 2) return false;
    for (char c : text) {
        // The cast keeps isxdigit defined for characters above 7Fh, which may be negative as plain
        // char. Testing each character also refuses signs and blanks, which strtoul alone would
        // accept.
        if (!std::isxdigit(uint8_t(c))) return false;
    }
    mode = uint8_t(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

// A range check lets NaN through (no comparison with it holds), and a
// clock rate of NaN stops the PC clock for good; so the value must be an
// ordinary number first.
const CLI::Validator finite_number(
    [](const std::string& text) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        // CLI11 reads an empty result as accepted and other text as the error message. strtod
        // takes "nan" and "inf" for numbers, so isfinite has to refuse them; `end` still at the
        // start means that no number was read.
        return end != text.c_str() && std::isfinite(value) ? "" : "not a finite number: " + text;
    },
    "");

// The help's prose, which HelpLayout wraps to the terminal's 80 columns
// around the option table; a line break starts a paragraph.
const char* const description =
    "Plays the FLIC animation FILE (FLI or FLC) COUNT times on a virtual MS-DOS PC "
    "with a VGA, as the DOS program does: COUNT 0 or none plays until Esc, -1 plays "
    "65535 times. Options may stand anywhere before --; every other argument is the "
    "program's own, in order. An option's value is written --name=VALUE.\n\n"
    "The program plays only when the current directory holds CHUNK.NFO, a text file "
    "whose first word has K as its fifth letter (echo FLICK > CHUNK.NFO); "
    "--marker=FLICK shows it one without writing it.";

const char* const footer =
    "Keys for --keys: esc enter space tab backspace a-z A-Z (shifted) 0-9 f1-f12, each "
    "typed at start or at a moment: @2.5s (seconds of PC time), @40t (timer ticks) or "
    "@10p (at the 10th frame end, the program's 10th look at the keyboard).\n\n"
    "While it plays in the window or the terminal: Esc ends it (the program's own "
    "key; while paused too); p or Space pauses and resumes; n or . steps one frame; "
    "- halves the speed, + or = doubles it, 0 or 1 makes it normal; o shows the "
    "overlay (frames, rewinds, ticks, speed); s saves the picture shown as "
    "flicplay-NNNNN.png in the current directory; q quits (types Esc; ends a batch); "
    "< and > go to the previous or next file of --each; f, a double click, F11 or "
    "Alt+Enter: full screen (window). The host takes p Space n . - + = 0 1 o s q < > "
    "(and f in the window) for itself, and the seek keys: Left or , one frame end "
    "back, Right one on, Down/Up ten back/on, PgUp/PgDn a pass, Home the first (a "
    "replay of the run from power-on; off while outputs are written). None is typed on the PC. Ctrl+C types Esc "
    "and ends a batch; a second Ctrl+C aborts the run. Ctrl+Z suspends the terminal "
    "display; fg resumes it.\n\n"
    "Exit status: the program's own (0; 1 when CHUNK.NFO is missing or its word "
    "wrong); 2 for a mistake on the command line, an output that cannot be created "
    "or keys a run can never type; 3 when an output could not be completed or its "
    "reader went away; 70 when the host failed or the X server went away; 130 when "
    "the run was aborted; 128 + the signal when a signal ended it (129 SIGHUP, 138 "
    "SIGUSR1, 140 SIGUSR2, 142 SIGALRM, 143 SIGTERM). A batch exits with its worst "
    "run's: the highest.";

// What the declarations write into while CLI11 parses: the Options the
// host runs with, and the text of the values that are checked and
// converted once parsing is done.
struct DeclaredValues {
    // Options is held by reference, so it must outlive this object and the parse that writes
    // through it.
    explicit DeclaredValues(Options& o) : options(o) {}
    Options& options;
    // A text that starts empty means that the option was not given, and the field of Options then
    // keeps its own default. The others start with the default that --help names.
    std::string display = "auto", clock = "real", console, start_mode, aspect = "crt", marker;
    std::string start, from, to;
    std::vector<std::string> key_lists;
    uint32_t clock_start = 0;
    bool help = false, version = false;
    // The options whose presence matters apart from their value are kept here, to be asked with
    // count() after the parse. They belong to the CLI::App and are valid only while it lives.
    CLI::Option* clock_start_option = nullptr;
    CLI::Option* marker_option = nullptr;
    CLI::Option* gif_loop_option = nullptr;
    CLI::Option* output_scale_option = nullptr;
    CLI::Option* output_aspect_option = nullptr;
    std::string output_aspect = "square";
    // Stays text, as it is handed on as the program's COUNT argument, which the program reads
    // itself.
    std::string each;
    CLI::Option* each_option = nullptr;
};

// A host option with a value, which is only ever written --name=VALUE, so
// that the argument after it is never taken for its value: `value_name`
// (FILE, DIR, N, ...) is what --help and the messages show after the '='.
template <typename T>
CLI::Option* add_value(CLI::App& app, const char* name, T& into, const char* value_name, const std::string& help) {
    // CLI11 keeps a reference to `into` and writes it during the parse, so the target must still
    // exist then. The option is returned so that callers can chain checks or keep the pointer.
    return app.add_option(name, into, help)->option_text(std::string("=") + value_name);
}

// Every host option, declared once: what it fills in, its line in --help,
// and, through the values it expects, how the argument splitter treats it.
void declare_options(CLI::App& app, DeclaredValues& v) {
    Options& o = v.options;
    app.description(description);
    app.name("flicplay");
    app.formatter(std::make_shared<HelpLayout>());
    app.footer(footer);
    // The built-in flag would leave parse() with an exception derived from ParseError, which
    // parse_command_line reports as a mistake. Removing it also frees the names -h and --help,
    // which CLI11 does not let two options share.
    app.set_help_flag();  // declared below, so that help is a result, not an exit
    // Given twice, the last one counts, as with GNU tools and ffmpeg.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);

    // An option copies the defaults when it is added, so the take-last policy has to be set before
    // this first declaration. --display=none --display=window then gives window.
    add_value(app, "--display", v.display, "none|auto|window|terminal",
              "where the picture is shown (default auto: a window where a display server answers, else this terminal, "
              "else none)")
        ->check(CLI::IsMember({"none", "auto", "window", "terminal"}));
    add_value(app, "--clock", v.clock, "real|virtual",
              "real: PC time follows host time (default); virtual: it moves only while the program waits, so a run "
              "takes no longer than its decoding and repeats exactly")
        ->check(CLI::IsMember({"real", "virtual"}));
    // Kept because a tick count of 0 is a valid start: the value alone cannot tell --clock-start=0
    // from no option at all.
    v.clock_start_option =
        add_value(app, "--clock-start", v.clock_start, "TICKS", "BIOS tick count at power-on (0 to 1800AFh in decimal)")
            ->check(CLI::Range(uint32_t(0), pc::ticks_per_day - 1));
    // The exception to take-last: --keys=a --keys=b keeps both lists, and parse_command_line joins
    // their keys in the order given.
    add_value(app, "--keys", v.key_lists, "LIST", "keys typed on the PC's keyboard, comma-separated (see Keys below)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    add_value(app, "--trace", o.trace_path, "FILE", "record what the program does on the PC to FILE");
    add_value(app, "--snapshot", o.snapshot_path, "FILE", "PNG of the picture at the last frame end (or at exit)");
    add_value(app, "--snapshot-exit", o.snapshot_exit_path, "FILE", "PNG of the picture at exit");
    add_value(app, "--frames", o.frames_dir, "DIR", "one PNG per frame end in DIR: 00001.png, 00002.png, ...");
    add_value(app, "--png-level", o.png_level, "N",
              "--frames: zlib level, 0 (none) to 9 (smallest, slowest; default " +
                  std::to_string(host::png_frames_level) + ")")
        ->check(CLI::Range(0, 9));
    add_value(app, "--timeline", o.timeline_path, "FILE",
              "--frames: ffmpeg's concat list of the PNGs with each one's duration (FILE.ffconcat)");
    // No check is attached, as the notation is the host's own: parse_hex_mode judges the text
    // after the parse.
    add_value(app, "--start-mode", v.start_mode, "HEX", "BIOS video mode at start, hexadecimal (default 03)");
    add_value(app, "--console", v.console, "ansi|plain", "DOS standard output on a terminal: ansi (default) or plain")
        ->check(CLI::IsMember({"ansi", "plain"}));
    add_value(app, "--record", o.record_path, "FILE", "GIF of the playback, each picture for as long as it was shown");
    v.gif_loop_option = add_value(app, "--gif-loop", o.gif_loop, "N",
                                  "--record: repeats as ffmpeg's -loop: -1 none, 0 for ever (default)")
                            ->check(CLI::Range(-1, 65535));
    v.output_scale_option = add_value(app, "--output-scale", o.output_shape.scale, "N",
                                      "GIF and PNG outputs: N x N pixels per picture pixel (default 1)")
                                ->check(CLI::Range(1, 16));
    v.output_aspect_option = add_value(app, "--output-aspect", v.output_aspect, "square|crt",
                                       "GIF and PNG outputs: square pixels (default) or rows repeated to the "
                                       "monitor's 4:3")
                                 ->check(CLI::IsMember({"square", "crt"}));
    add_value(app, "--scale", o.scale, "N", "window: screen pixels per picture pixel (default: the largest that fits)")
        ->check(CLI::Range(1, 64));
    add_value(app, "--aspect", v.aspect, "crt|square",
              "crt (default: stretched to 4:3 as on the monitor) or square pixels")
        ->check(CLI::IsMember({"crt", "square"}));
    add_value(app, "--speed", o.speed, "X", "PC time against host time at start, 1/16 to 16 (default 1; real clock)")
        ->check(finite_number)
        ->check(CLI::Range(host::min_speed, host::max_speed));
    v.marker_option = add_value(app, "--marker", v.marker, "WORD",
                                "show the program a CHUNK.NFO holding WORD (such as FLICK) in place of the "
                                "current directory's, which then needs not be there");
    // --start, --from and --to are taken as text because each accepts two notations;
    // parse_frame_point tells them apart once CLI11 is done.
    add_value(app, "--start", v.start, "N|@SECONDS",
              "the display begins at frame end N (counted from 1 across passes) or at that moment of PC time; the "
              "run gets there at decoding speed");
    add_value(app, "--from", v.from, "N|@SECONDS",
              "--frames, --record, --hash and --snapshot begin at this frame end (the run still plays from the "
              "start)");
    add_value(app, "--to", v.to, "N|@SECONDS", "... and end at this one; with --display=none the run stops after it");
    add_value(app, "--terminal-colors", o.terminal_colors, "24bit|256|16",
              "terminal: the colours it shows (default: as COLORTERM and its terminfo entry say)")
        ->check(CLI::IsMember({"24bit", "256", "16"}));
    v.each_option = add_value(app, "--each", v.each, "COUNT",
                              "every argument is a FILE: play each COUNT times, one program run after the other "
                              "on the same PC (FOR %F IN (*.FLI) DO FLICPLAY %F COUNT)");
    // A flag expects no items, which is how split_by_declarations tells it from an option with a
    // value; --overlay=1 is already refused there.
    app.add_flag("--overlay", o.overlay, "start with the status overlay shown (window, terminal; key o)")
        ->disable_flag_override();
    app.add_flag("--info", o.info,
                 "describe each FILE instead of playing it: header, length and rate of a pass, frames and chunks "
                 "by type, warnings (no CHUNK.NFO needed)")
        ->disable_flag_override();
    app.add_flag("--json", o.info_json, "--info as JSON")->disable_flag_override();
    app.add_flag("--chunks", o.info_chunks, "--info: list every frame and chunk the pass walks")
        ->disable_flag_override();
    add_value(app, "--hash", o.hash_path, "FILE",
              "one MD5 line per frame end, in ffmpeg's framemd5 layout, to FILE (- for standard output)");
    app.add_flag("--hash-indices", o.hash_indices, "--hash of the frame's index bytes alone, without the palette")
        ->disable_flag_override();
    app.add_flag("--quiet", o.quiet, "no hints or progress on stderr")->disable_flag_override();
    app.add_flag("--message-box", o.message_box,
                 "show a mistake in a message box too, as there may be no terminal to read it on (the desktop "
                 "entry's)")
        ->disable_flag_override();
    app.add_flag("-h,--help", v.help, "show this help and exit")->disable_flag_override();
    app.add_flag("--version", v.version, "show the version and exit")->disable_flag_override();
}

// N (a frame end, from 1) or @SECONDS (also @SECONDSs) of PC time.
FramePoint parse_frame_point(const char* option, const std::string& text) {
    // Exactly one of the two fields is set on return: `pit` for a moment, `frame_end` for a
    // number. check_frame_points relies on `pit` being empty for the latter.
    FramePoint point;
    const bool moment = !text.empty() && text[0] == '@';
    std::string number = moment ? text.substr(1) : text;
    if (moment && !number.empty() && number.back() == 's') number.pop_back();
    // The conversions below would also accept signs, blanks, exponents or "inf", so only plain
    // digits get through, with dots for a moment. "@2.5s" arrives here as "2.5"; "2.5" without the
    // @ is refused.
    const bool digits =
        !number.empty() && number.find_first_not_of(moment ? "0123456789." : "0123456789") == std::string::npos;
    char* end = nullptr;
    if (digits && moment) {
        const double seconds = std::strtod(number.c_str(), &end);
        // The test of `end` refuses what the character test lets by: strtod stops at the second
        // dot of "1.2.3" and reads nothing from ".". At the PIT's rate of about 1.19 MHz the upper
        // bound gives some 1.2e15 counts, well inside the range of llround.
        if (*end == '\0' && seconds >= 0 && seconds < 1e9) {
            point.pit = uint64_t(std::llround(seconds * double(pc::pit_hz)));
            return point;
        }
    } else if (digits) {
        const unsigned long long n = std::strtoull(number.c_str(), &end, 10);
        // Frame ends count from 1, so 0 is refused. A number too long for strtoull comes back as
        // its largest value and fails the upper bound too.
        if (*end == '\0' && n >= 1 && n <= UINT32_MAX) {
            point.frame_end = uint32_t(n);
            return point;
        }
    }
    // Every refused text ends here, whichever test it failed. ValidationError is a ParseError, so
    // the catch in parse_command_line turns it into the message.
    throw CLI::ValidationError(option,
                               "\"" + text + "\" is neither a frame end number (1 or more) nor @SECONDS of PC time");
}

void check_frame_points(const Options& o) {
    // The outputs that --from and --to can cut. The trace and the exit snapshot are not among
    // them, so a point given with only those is refused.
    const bool sliced_output =
        !o.frames_dir.empty() || !o.record_path.empty() || !o.hash_path.empty() || !o.snapshot_path.empty();
    if ((o.from || o.to) && !sliced_output)
        throw CLI::ValidationError(o.from ? "--from" : "--to", "goes with --frames, --record, --hash or --snapshot");
    // Only points of the same kind can be compared, since the PC time of a frame end is not known
    // before the run: --from=10 --to=@2 passes. Equal points pass as well, so --from=10 --to=10 is
    // accepted.
    if (o.from && o.to && !o.from->pit && !o.to->pit && o.from->frame_end > o.to->frame_end)
        throw CLI::ValidationError("--to", "comes before --from");
    if (o.from && o.to && o.from->pit && o.to->pit && *o.from->pit > *o.to->pit)
        throw CLI::ValidationError("--to", "comes before --from");
    // Stricter than the test above: the trace and the exit snapshot also rule --start out.
    if (o.start && (sliced_output || !o.trace_path.empty() || !o.snapshot_exit_path.empty()))
        throw CLI::ValidationError("--start",
                                   "is for the display; outputs see the whole run (a stretch of it: --from/--to)");
}

std::string without_dashes(const std::string& word) {
    // CLI11 hands out long names without their dashes, so the typed word must lose its own before
    // the two are compared. A word of dashes alone becomes empty.
    const size_t letters = word.find_first_not_of('-');
    return letters == std::string::npos ? "" : word.substr(letters);
}

// "unknown option --displya (did you mean --display?); ...": the nearest
// declared name, and the way to hand the word to the program instead.
std::string unknown_option(const CLI::App& app, const std::string& name) {
    std::vector<std::string> names;
    // Short names are left out, so a suggestion is always a long one and can be shown with two
    // dashes.
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& long_name : option->get_lnames()) names.push_back(long_name);
    }
    const std::string nearest = nearest_name(without_dashes(name), names);
    return "unknown option " + name + (nearest.empty() ? "" : " (did you mean --" + nearest + "?)") +
           "; to give it to the program, put it after --";
}

SplitArguments split_by_declarations(const CLI::App& app, const std::vector<std::string>& args) {
    SplitArguments out;
    auto note = [&out](std::string mistake) {
        // Later mistakes are dropped, so the message is about the leftmost one. The loop goes on
        // regardless, and the split covers all arguments even then.
        if (out.mistake.empty()) out.mistake = std::move(mistake);
    };
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            // Steps past the "--" itself, which neither side receives; what follows is copied
            // unexamined after the loop.
            ++i;
            break;
        }
        // Options anywhere before "--", as GNU tools take them: the rest is
        // the program's, in order.
        if (!looks_like_option(arg)) {
            out.program.push_back(arg);
            continue;
        }
        out.host.push_back(arg);
        // The first equals sign ends the name, so --trace=a=b is --trace with the value a=b.
        // Without one, substr takes the whole word.
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        // The whole word before the equals sign is looked up, so short flags cannot be run
        // together: -hx is an unknown option, not -h and something else.
        const CLI::Option* option = app.get_option_no_throw(name);
        if (!option) {
            note(unknown_option(app, name));
            continue;
        }
        // The argument after a value option is never its value: it may be
        // the program's FILE, and a file taken for --trace would be
        // overwritten. An empty value is none either.
        const bool takes_value = option->get_items_expected_min() > 0;
        // In "--trace movie.fli" the option is reported as lacking its value, and movie.fli goes
        // to the program. Refusing "--trace=" here is what lets parse_command_line read an empty
        // text as "not given".
        if (takes_value && (equals == std::string::npos || equals + 1 == arg.size()))
            note(name + " needs its value as " + name + value_shown(*option));
        if (!takes_value && equals != std::string::npos) note(name + " takes no value");
    }
    // After a loop that ran to the end, `i` equals the size and nothing is added. "a -- --b" gives
    // the program a and --b.
    out.program.insert(out.program.end(), args.begin() + std::ptrdiff_t(std::min(i, args.size())), args.end());
    return out;
}

}  // namespace

SplitArguments split_arguments(const std::vector<std::string>& args) {
    // The declarations need targets to refer to, but parse() is not called here, so nothing is
    // written to them. The values are declared before the app, which refers to them and is
    // destroyed first.
    Options unused;
    DeclaredValues values(unused);
    CLI::App app;
    declare_options(app, values);
    return split_by_declarations(app, args);
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    Options& o = result.options;
    DeclaredValues v(o);
    CLI::App app;
    declare_options(app, v);
    SplitArguments split = split_by_declarations(app, args);
    // Set before the mistake is looked at, so the program's arguments are in the result even when
    // it reports an error.
    o.program_args = split.program;
    if (!split.mistake.empty()) {
        result.action = ParsedCommandLine::Action::error;
        result.text = split.mistake;
        return result;
    }

    try {
        // CLI11 takes a vector of arguments from its back, so it must be reversed. In the given
        // order the first of two equal options would win and the key lists would be joined
        // backwards.
        std::vector<std::string> reversed(split.host.rbegin(), split.host.rend());
        app.parse(reversed);
        // Help and version return before the conversions and cross-checks, so --help --start=x
        // still shows the help. Checks attached to the declarations have already run inside
        // parse(), so --help --speed=99 is an error.
        if (v.help) {
            result.action = ParsedCommandLine::Action::help;
            result.text = app.help();
            return result;
        }
        if (v.version) {
            result.action = ParsedCommandLine::Action::version;
            return result;
        }
        // IsMember has limited the text to four words, so the last branch stands for "auto" alone.
        o.display = v.display == "none"       ? DisplayKind::none
                    : v.display == "window"   ? DisplayKind::window
                    : v.display == "terminal" ? DisplayKind::terminal
                                              : DisplayKind::auto_select;
        o.clock = v.clock == "virtual" ? pc::ClockKind::virtual_time : pc::ClockKind::real;
        if (v.clock_start_option->count() > 0) o.clock_start_ticks = v.clock_start;
        if (v.marker_option->count() > 0) o.marker_word = v.marker;
        if (v.each_option->count() > 0) {
            // batch_runs would turn an empty list into a single run without arguments, so --each
            // without a file is stopped here.
            if (o.program_args.empty()) throw CLI::ValidationError("--each", "needs at least one FILE to play");
            o.each_count = v.each;
        }
        o.square_pixels = v.aspect == "square";
        if (!v.console.empty()) o.console = v.console == "plain" ? ConsoleChoice::plain : ConsoleChoice::ansi;
        if (!v.start_mode.empty() && !parse_hex_mode(v.start_mode, o.start_mode)) {
            throw CLI::ValidationError("--start-mode",
                                       "\"" + v.start_mode + "\" is not a hexadecimal mode number 00-FF");
        }
        for (const std::string& list : v.key_lists) {
            // Throws KeyListError for a list it cannot read, which is not a ParseError and has its
            // own catch below.
            auto keys = parse_key_list(list);
            o.keys.insert(o.keys.end(), keys.begin(), keys.end());
        }
        if (o.info_json && !o.info) throw CLI::ValidationError("--json", "goes with --info");
        if (o.info_chunks && !o.info) throw CLI::ValidationError("--chunks", "goes with --info");
        if (!v.start.empty()) o.start = parse_frame_point("--start", v.start);
        if (!v.from.empty()) o.from = parse_frame_point("--from", v.from);
        if (!v.to.empty()) o.to = parse_frame_point("--to", v.to);
        // Has to follow the three conversions, as it compares the converted points.
        check_frame_points(o);
        // Asks count(), not the value: --gif-loop=0 equals the default and would otherwise go
        // unnoticed without --record.
        if (v.gif_loop_option->count() > 0 && o.record_path.empty())
            throw CLI::ValidationError("--gif-loop", "goes with --record=FILE");
        o.output_shape.crt = v.output_aspect == "crt";
        // Unlike for --from and --to, the exit snapshot counts here and the hash does not, since
        // scale and aspect shape only pictures.
        const bool pictures_written = !o.record_path.empty() || !o.frames_dir.empty() || !o.snapshot_path.empty() ||
                                      !o.snapshot_exit_path.empty();
        for (const CLI::Option* shape : {v.output_scale_option, v.output_aspect_option}) {
            if (shape->count() > 0 && !pictures_written)
                throw CLI::ValidationError(shape->get_name(),
                                           "goes with --record, --frames, --snapshot or --snapshot-exit");
        }
        if (!o.timeline_path.empty() && o.frames_dir.empty())
            throw CLI::ValidationError("--timeline", "goes with --frames=DIR");
        if (o.hash_indices && o.hash_path.empty())
            throw CLI::ValidationError("--hash-indices", "goes with --hash=FILE");
    } catch (const CLI::ParseError& e) {
        // Options may be half filled by now, so a caller has to look at the action before using
        // them.
        result.action = ParsedCommandLine::Action::error;
        result.text = e.what();
    } catch (const KeyListError& e) {
        result.action = ParsedCommandLine::Action::error;
        result.text = e.what();
    }
    // Without an error, help or version, the action still has its initial value.
    return result;
}

}  // namespace host
