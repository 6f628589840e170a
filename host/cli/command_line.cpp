#include "host/cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "host/cli/key_schedule.h"
#include "host/session/run_controls.h"
#include "pc/clock/tick_clock.h"

namespace host {

namespace {

bool looks_like_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// "03", "3", "13h", "0x13": a BIOS mode number, in hexadecimal.
bool parse_hex_mode(std::string text, uint8_t& mode) {
    if (text.size() > 2 && (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0))
        text.erase(0, 2);
    else if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
        text.pop_back();
    if (text.empty() || text.size() > 2) return false;
    for (char c : text) {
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
        return end != text.c_str() && std::isfinite(value) ? "" : "not a finite number: " + text;
    },
    "");

class UsageFormatter : public CLI::Formatter {
public:
    std::string make_usage(const CLI::App*, std::string) const override {
        return "Usage: flicplay [OPTIONS] [FILE [COUNT [MORE...]]]\n";
    }
};

const char* const description =
    "Plays the FLIC animation FILE (FLI or FLC) COUNT times (0 or none: until Esc) on a\n"
    "virtual MS-DOS PC with a VGA, as the DOS program does; CHUNK.NFO must be in the\n"
    "current directory. Everything from FILE on is the program's own command line.";

const char* const footer =
    "Keys: esc enter space tab backspace a-z 0-9 f1-f12, each optionally @2.5s (PC time),\n"
    "@40t (timer ticks) or @10p (at the 10th keyboard poll, i.e. frame end); without @ the\n"
    "key is typed at start.\n"
    "While it plays, in the window or the terminal: p pause/resume, n or . one frame on\n"
    "(from a pause), - half speed, + or = double speed, 0 or 1 normal speed, o overlay\n"
    "of frames (F), rewinds (R), timer ticks (T), speed; these keys are not typed on the PC.\n"
    "Exit status: the program's own (0, or 1 when CHUNK.NFO is missing or wrong); 2 for a\n"
    "mistake on the command line or an output that cannot be created; 3 when an output\n"
    "could not be completed; 130 when the run was aborted (129, 143 by SIGHUP, SIGTERM).";

// What the declarations write into while CLI11 parses: the Options the
// host runs with, and the text of the values that are checked and
// converted once parsing is done.
struct DeclaredValues {
    explicit DeclaredValues(Options& o) : options(o) {}
    Options& options;
    std::string display = "auto", clock = "real", console, start_mode, aspect = "crt";
    std::vector<std::string> key_lists;
    uint32_t clock_start = 0;
    bool help = false, version = false;
    CLI::Option* clock_start_option = nullptr;
};

// Every host option, declared once: what it fills in, its line in --help,
// and, through option_takes_value, how the argument splitter treats it.
void declare_options(CLI::App& app, DeclaredValues& v) {
    Options& o = v.options;
    app.description(description);
    app.name("flicplay");
    app.formatter(std::make_shared<UsageFormatter>());
    app.footer(footer);
    app.set_help_flag();  // declared below, so that help is a result, not an exit

    app.add_option("--display", v.display, "none, auto, window or terminal (default auto)")
        ->check(CLI::IsMember({"none", "auto", "window", "terminal"}));
    app.add_option("--clock", v.clock, "real (host time) or virtual (as fast as possible, reproducible)")
        ->check(CLI::IsMember({"real", "virtual"}));
    v.clock_start_option =
        app.add_option("--clock-start", v.clock_start, "BIOS tick count at power-on (0 to 1800AFh in decimal)")
            ->check(CLI::Range(uint32_t(0), pc::ticks_per_day - 1));
    app.add_option("--keys", v.key_lists, "keys to type, comma-separated (see below)")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--trace", o.trace_path, "record what the program does on the PC to FILE");
    app.add_option("--snapshot", o.snapshot_path, "PNG of the picture at the last frame end (or at exit)");
    app.add_option("--snapshot-exit", o.snapshot_exit_path, "PNG of the picture at exit");
    app.add_option("--frames", o.frames_dir, "one PNG per frame end in DIR: 00001.png, 00002.png, ...");
    app.add_option("--start-mode", v.start_mode, "BIOS video mode at start, hexadecimal (default 03)");
    app.add_option("--console", v.console, "DOS standard output on a terminal: ansi (default) or plain")
        ->check(CLI::IsMember({"ansi", "plain"}));
    app.add_option("--record", o.record_path, "GIF of the playback, each picture for as long as it was shown");
    app.add_option("--scale", o.scale, "window: screen pixels per picture pixel (default: the largest that fits)")
        ->check(CLI::Range(1, 64));
    app.add_option("--aspect", v.aspect, "crt (default: stretched to 4:3 as on the monitor) or square pixels")
        ->check(CLI::IsMember({"crt", "square"}));
    app.add_option("--speed", o.speed, "PC clock speed at start, 1/16 to 16 times host time (default 1; real clock)")
        ->check(finite_number)
        ->check(CLI::Range(host::min_speed, host::max_speed));
    app.add_flag("--overlay", o.overlay, "start with the status overlay shown (window, terminal; key o)")
        ->disable_flag_override();
    app.add_flag("--info", o.info,
                 "describe each FILE instead of playing it: header, length and rate of a pass, frames and chunks "
                 "by type, warnings (no CHUNK.NFO needed)")
        ->disable_flag_override();
    app.add_flag("--json", o.info_json, "--info as JSON")->disable_flag_override();
    app.add_flag("--chunks", o.info_chunks, "--info: list every frame and chunk the pass walks")
        ->disable_flag_override();
    app.add_option("--hash", o.hash_path,
                   "one MD5 line per frame end, in ffmpeg's framemd5 layout, to FILE (- for standard output)")
        ->type_name("FILE");
    app.add_flag("--hash-indices", o.hash_indices, "--hash of the frame's index bytes alone, without the palette")
        ->disable_flag_override();
    app.add_flag("--quiet", o.quiet, "no hints or progress on stderr")->disable_flag_override();
    app.add_flag("-h,--help", v.help, "show this help and exit")->disable_flag_override();
    app.add_flag("--version", v.version, "show the version and exit")->disable_flag_override();
}

// `arg` names a declared option (by one of its names, without "=VALUE")
// that needs a value. Unknown options take none; the parser reports them.
bool option_takes_value(const CLI::App& app, const std::string& arg) {
    const CLI::Option* option = app.get_option_no_throw(arg);
    return option != nullptr && option->get_items_expected_min() > 0;
}

SplitArguments split_by_declarations(const CLI::App& app, const std::vector<std::string>& args) {
    SplitArguments out;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (!looks_like_option(arg)) break;
        out.host.push_back(arg);
        if (arg.find('=') == std::string::npos && option_takes_value(app, arg) && i + 1 < args.size()) {
            out.host.push_back(args[++i]);
        }
    }
    out.program.assign(args.begin() + std::ptrdiff_t(i), args.end());
    return out;
}

}  // namespace

SplitArguments split_arguments(const std::vector<std::string>& args) {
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
    o.program_args = split.program;

    try {
        std::vector<std::string> reversed(split.host.rbegin(), split.host.rend());
        app.parse(reversed);
        if (v.help) {
            result.action = ParsedCommandLine::Action::help;
            result.text = app.help();
            return result;
        }
        if (v.version) {
            result.action = ParsedCommandLine::Action::version;
            return result;
        }
        o.display = v.display == "none"       ? DisplayKind::none
                    : v.display == "window"   ? DisplayKind::window
                    : v.display == "terminal" ? DisplayKind::terminal
                                              : DisplayKind::auto_select;
        o.clock = v.clock == "virtual" ? pc::ClockKind::virtual_time : pc::ClockKind::real;
        if (v.clock_start_option->count() > 0) o.clock_start_ticks = v.clock_start;
        o.square_pixels = v.aspect == "square";
        if (!v.console.empty()) o.console = v.console == "plain" ? ConsoleChoice::plain : ConsoleChoice::ansi;
        if (!v.start_mode.empty() && !parse_hex_mode(v.start_mode, o.start_mode)) {
            throw CLI::ValidationError("--start-mode",
                                       "\"" + v.start_mode + "\" is not a hexadecimal mode number 00-FF");
        }
        for (const std::string& list : v.key_lists) {
            auto keys = parse_key_list(list);
            o.keys.insert(o.keys.end(), keys.begin(), keys.end());
        }
        if (o.info_json && !o.info) throw CLI::ValidationError("--json", "goes with --info");
        if (o.info_chunks && !o.info) throw CLI::ValidationError("--chunks", "goes with --info");
        if (o.hash_indices && o.hash_path.empty())
            throw CLI::ValidationError("--hash-indices", "goes with --hash=FILE");
    } catch (const CLI::ParseError& e) {
        result.action = ParsedCommandLine::Action::error;
        result.text = e.what();
    } catch (const KeyListError& e) {
        result.action = ParsedCommandLine::Action::error;
        result.text = e.what();
    }
    return result;
}

}  // namespace host
