// The command as a whole: options, checks of the outputs before the run,
// the run on a fresh virtual PC, then the outputs and the hint.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/entry.h"
#include "host/cli/command_line.h"
#include "host/session/display.h"
#include "host/inspect/info_command.h"
#include "host/session/interrupt_requests.h"
#include "host/outputs/output_list.h"
#include "host/session/session_host.h"
#include "host/cli/startup_command_line.h"
#include "host/platform/posix_files.h"
#include "host/platform/posix_platform.h"
#include "host/platform/posix_time.h"
#include "host/platform/stdout_console.h"

namespace host {

namespace {

namespace status {
constexpr int usage = 2;      // a mistake found before the run
constexpr int output = 3;     // the run ended, an output is incomplete
constexpr int internal = 70;  // the host failed in a way it cannot name
constexpr int aborted = 130;  // stopped by a second quit request, as a shell counts SIGINT
}  // namespace status

void say(const std::string& line) { std::fprintf(stderr, "flicplay: %s\n", line.c_str()); }

std::string display_unavailable(DisplayKind kind) {
    if (kind == DisplayKind::terminal) {
        return "cannot show the picture in the terminal: there is no terminal here "
               "(use --display=none to run without a display)";
    }
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return std::string("cannot open a window: ") +
           (set("DISPLAY") || set("WAYLAND_DISPLAY") ? "the display server did not give one"
                                                     : "no display server (DISPLAY and WAYLAND_DISPLAY are not set)") +
           " (use --display=none to run without a display)";
}

std::string abort_reason(int signal) {
    switch (signal) {
    case 0: return "aborted";
    case SIGTERM: return "ended by SIGTERM";
    case SIGHUP: return "ended by SIGHUP";
    default: return "ended by signal " + std::to_string(signal);
    }
}

pc::ConsoleKind console_kind(const Options& o) {
    if (!::isatty(STDOUT_FILENO)) return pc::ConsoleKind::redirected;
    return o.console == ConsoleChoice::plain ? pc::ConsoleKind::plain : pc::ConsoleKind::ansi;
}

pc::Config pc_config(const Options& o) {
    pc::Config config;
    config.clock = o.clock;
    if (o.clock_start_ticks) {
        config.clock_start_ticks = *o.clock_start_ticks;
        config.clock_start_given = true;
    }
    config.start_mode = o.start_mode;
    config.console = console_kind(o);
    config.command_line = startup_command_line(o.program_args);
    return config;
}

int run(const Options& o) {
    // Past a file size limit (ulimit -f) a write fails with EFBIG after
    // this, as on a full disk, and the output is reported as not written;
    // by default the signal would end the process with temporary files left.
    std::signal(SIGXFSZ, SIG_IGN);
    // Every output is checked (and a file written during the run opened)
    // before the PC starts and before a display opens.
    OutputList outputs = make_outputs(o);
    std::string problem;
    if (!outputs.prepare(problem)) {
        say(problem);
        return status::usage;
    }

    // Where the program's standard output goes: with --hash=- standard
    // output is the list's, and the program's bytes (the screen clear after
    // a text mode) would break its layout; else straight to standard
    // output, held while a terminal display has the terminal.
    StdoutConsole program_output;
    if (o.hash_path == "-") program_output.keep_off();
    PosixFiles files;
    PosixTime time;
    const pc::Platform platform{&files, &time, &program_output};

    std::unique_ptr<Display> display = make_display(o.display, o, &program_output);
    if (!display && (o.display == DisplayKind::window || o.display == DisplayKind::terminal)) {
        // A display asked for by name is part of what the user wants from
        // the run; playing without it would not be that run.
        say(display_unavailable(o.display));
        outputs.discard();
        return status::usage;
    }

    outputs.begin(RunStart{display != nullptr});
    InterruptRequests interrupts;
    SessionHost session(o, display.get(), &outputs, &interrupts);

    std::vector<std::string> args = {"C:\\FLICPLAY.EXE"};
    args.insert(args.end(), o.program_args.begin(), o.program_args.end());
    int program_status = 0;
    try {
        program_status = run_program(args, pc_config(o), &session, outputs.trace(), platform);
    } catch (const RunAborted& abort) {
        outputs.discard();
        display.reset();  // the terminal or window goes back first
        // Said even with --quiet: files the user asked for are missing.
        const std::string unwritten = outputs.not_written();
        if (!o.quiet || !unwritten.empty()) say(abort_reason(abort.signal) + unwritten);
        return abort.signal ? 128 + abort.signal : status::aborted;
    }
    // The terminal or window goes back before a list on standard output.
    display.reset();
    const std::vector<std::string> failures = outputs.finish();
    for (const std::string& failure : failures) say(failure);

    if (!o.quiet) {
        const std::string* file = o.program_args.empty() ? nullptr : &o.program_args[0];
        std::string hint = session.hint().text(program_status, file, files);
        if (!hint.empty()) say(hint);
    }
    return failures.empty() ? program_status : status::output;
}

}  // namespace

int flicplay_main(int argc, char** argv) { return flicplay_main(argc, argv, "unknown"); }

int flicplay_main(int argc, char** argv, std::string_view version) {
    report_checks_on_stderr();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParsedCommandLine parsed = parse_command_line(args);
    switch (parsed.action) {
    case ParsedCommandLine::Action::help: std::fputs(parsed.text.c_str(), stdout); return 0;
    case ParsedCommandLine::Action::version:
        std::printf("flicplay %.*s\n", int(version.size()), version.data());
        return 0;
    case ParsedCommandLine::Action::error: say(parsed.text + " (see flicplay --help)"); return status::usage;
    case ParsedCommandLine::Action::run:
        if (parsed.options.info) return run_info_command(parsed.options.program_args, parsed.options.info_json);
        break;
    }
    try {
        return run(parsed.options);
    } catch (const std::exception& e) {
        say(std::string("internal error: ") + e.what());
        return status::internal;
    }
}

}  // namespace host
