// The command as a whole: options, checks of the outputs before the run,
// the run on a fresh virtual PC (with --each, one run per file on it), then
// the outputs and the hints.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/entry.h"
#include "app/entry_steps.h"
#include "host/cli/batch_runs.h"
#include "host/cli/command_line.h"
#include "host/cli/program_arguments.h"
#include "host/session/display.h"
#include "host/session/exit_status.h"
#include "host/info/info_command.h"
#include "host/session/interrupt_requests.h"
#include "host/output_paths/output_checks.h"
#include "host/outputs/output_list.h"
#include "host/seek/replayed_run.h"
#include "host/session/session_host.h"
#include "host/session/unreachable_keys.h"
#include "host/cli/startup_command_line.h"
#include "host/platform/file_overlay.h"
#include "host/platform/posix_files.h"
#include "host/platform/posix_platform.h"
#include "host/platform/checked_stdout.h"
#include "host/platform/posix_time.h"
#include "host/platform/signal_wake.h"
#include "host/platform/stdout_console.h"
#include "host/window/message_box.h"
#include "pc/bios/keyboard.h"

namespace host {

namespace {

// With --message-box, the desktop entry's option, what flicplay says is
// also kept, to be shown in a message box when the run ends on a mistake:
// started from a desktop, standard error is read by no one.
struct SaidLines {
    bool keep = false;
    bool nothing_played = false;  // the run's hint: why nothing was shown
    std::string text;
};
SaidLines said;

void say(const std::string& line) {
    std::fprintf(stderr, "flicplay: %s\n", line.c_str());
    if (said.keep) said.text += (said.text.empty() ? "" : "\n") + line;
}

// Looked for among the words themselves, so that a command line that does
// not parse still shows its mistake.
bool message_box_asked(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == "--message-box") return true;
    }
    return false;
}

// A mistake is a status of the host's own (2, 3, 70), the program's
// refusal (1: no marker), or a run that showed nothing and says why; an
// abort is the user's own doing, and an ordinary end needs no box.
void show_mistake_box(int exit_status) {
    const bool mistake = exit_status == 1 || exit_status == status::usage || exit_status == status::output ||
                         exit_status == status::internal || said.nothing_played;
    if (mistake && !said.text.empty()) show_message_box("flicplay: error", said.text);
}

// The frames a FLIC header announces (the word at offset 6), for the
// window's title; 0 when the file cannot be read as one. The program reads
// the file its own way: this is the host's glance only.
uint32_t header_frame_count(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return 0;
    unsigned char header[8];
    const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
    std::fclose(file);
    const unsigned magic = header[4] | header[5] << 8;
    if (!read || (magic != 0xAF11 && magic != 0xAF12)) return 0;
    return uint32_t(header[6] | header[7] << 8);
}

std::string abort_reason(int signal) { return signal ? "ended by " + signal_name(signal) : "aborted"; }

// --help and --version: their text is all they give, so a text that did
// not get out is a failure.
int write_or_fail(const std::string& text) {
    std::string error;
    if (write_stdout(text, error)) return 0;
    say(stdout_failure_line(error));
    return status::output;
}

// A signal that ends the host outside the program's run: the outputs are
// given up as when it comes mid-run.
int ended_before_the_run(int signal, OutputList& outputs, const Options& o) {
    outputs.discard();
    const std::string unwritten = outputs.not_written();
    if (!o.quiet || !unwritten.empty()) say(abort_reason(signal) + unwritten);
    return status::ended_by(signal);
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

// What a replay needs unchanged: the animation as the run opened it. Its
// size and modification time stand for its bytes.
std::function<std::string()> animation_unchanged_check(const Options& o) {
    if (o.program_args.empty()) return {};
    const std::string path = o.program_args[0];
    struct stat opened {};
    if (::stat(path.c_str(), &opened) != 0) return {};
    return [path, opened]() -> std::string {
        struct stat now {};
        if (::stat(path.c_str(), &now) != 0 || now.st_size != opened.st_size ||
            now.st_mtim.tv_sec != opened.st_mtim.tv_sec || now.st_mtim.tv_nsec != opened.st_mtim.tv_nsec)
            return "cannot seek: " + path + " changed on disk since the run opened it";
        return "";
    };
}

// The frame count in the animation's header (FLI or FLC), which is what a
// pass's frame ends come to; none when it cannot be read.
std::optional<uint32_t> header_frames(const std::string& path) {
    // Only a regular file: opening a pipe would wait for its writer.
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    unsigned char header[8] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    const unsigned magic = header[4] | header[5] << 8;
    const unsigned frames = header[6] | header[7] << 8;
    if ((magic != 0xAF11 && magic != 0xAF12) || frames == 0) return std::nullopt;
    return frames;
}

RunShape run_shape(const Options& o, const OutputList& outputs) {
    RunShape shape;
    shape.writes_outputs = outputs.writes_files();
    for (const ScheduledKey& key : o.keys) shape.esc_scheduled = shape.esc_scheduled || key.key == pc::keys::esc;
    return shape;
}

// The file that comes after `index` in a batch of `count` when the user
// moved by `step` files: going back from the first plays it again; going
// on from the last ends the batch (count).
size_t next_file_index(size_t index, long step, size_t count) {
    if (step < 0) return size_t(-step) > index ? 0 : index - size_t(-step);
    return std::min(count, index + size_t(step));
}

int run(const Options& o) {
    // Past a file size limit (ulimit -f) a write fails with EFBIG after
    // this, as on a full disk, and the output is reported as not written;
    // by default the signal would end the process with temporary files left.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before the first temporary file exists (the checks below probe the
    // folders with one): a signal from here on cleans up.
    InterruptRequests interrupts;
    // One run, or with --each one per file; every check before the run
    // goes by the first run's arguments, the outputs' by all of them.
    const std::vector<std::vector<std::string>> runs = batch_runs(o);
    const Options first = options_for_run(o, runs[0]);
    // The program's files: the current directory's, and with --marker its
    // marker file from the command line over them.
    PosixFiles posix_files;
    std::optional<FileOverlay> marker_overlay;
    if (o.marker_word) {
        marker_overlay.emplace(posix_files, marker_file_name,
                               std::vector<uint8_t>(o.marker_word->begin(), o.marker_word->end()));
    }
    pc::HostFiles& files = marker_overlay ? static_cast<pc::HostFiles&>(*marker_overlay) : posix_files;
    const std::string unreachable = unreachable_keys_before_run(first, files);
    if (!unreachable.empty()) {
        say(unreachable);
        return status::usage;
    }
    // Every output is checked (and a file written during the run opened)
    // before the PC starts and before a display opens.
    OutputList outputs = make_outputs(first);
    std::string problem;
    if (!prepare_checked(outputs, run_inputs(runs), problem)) {
        // A FIFO's reader was awaited when a signal came.
        if (const int signal = ending_signal()) return ended_before_the_run(signal, outputs, o);
        say(problem);
        return status::usage;
    }
    // Before a display may take the terminal, so that they can be read.
    if (!o.quiet) {
        for (const std::string& hint : argument_hints(first.program_args, run_shape(o, outputs))) say(hint);
    }

    // Where the program's standard output goes: when an output writes to
    // standard output (--hash=-, --snapshot=-, ...) it is that output's,
    // and the program's bytes (the screen clear after a text mode) would
    // break it; else to standard output, held while a terminal display has
    // the terminal.
    StdoutConsole program_output;
    if (outputs.writes_standard_output()) program_output.keep_off();
    // The user's terminal is the PC's screen only when a terminal display
    // takes it (and holds the bytes meanwhile): with a window or headless,
    // the program's screen clear stays on the PC's own console, which the
    // window shows, instead of clearing the terminal flicplay was started
    // from. A file or a pipe gets the bytes as ever, for scripts.
    if (::isatty(STDOUT_FILENO)) program_output.only_while_held();
    PosixTime time;
    const pc::Platform platform{&files, &time, &program_output};

    // A hint is said on the main screen, before the terminal may be taken.
    DisplayChoice chosen = make_display(o.display, o, &program_output, [&](const std::string& hint) {
        if (!o.quiet) say(hint);
    });
    if (!chosen.problem.empty()) {
        // A display asked for by name is part of what the user wants from
        // the run; playing without it would not be that run.
        say(chosen.problem + " (use --display=none to run without a display)");
        outputs.discard();
        return status::usage;
    }
    std::unique_ptr<Display> display = std::move(chosen.display);

    outputs.begin(RunStart{display != nullptr});
    SessionHost session(first, display.get(), &outputs, &interrupts);
    // A seek replays the run on a fresh PC: outputs see one run from its
    // start, so while they are written the seek keys stay off; a batch's
    // later files start on the PC the one before left, which a replay of
    // one file alone cannot give.
    if (outputs.empty() && runs.size() == 1) session.allow_seeking(animation_unchanged_check(first));
    if (runs.size() > 1) session.refuse_seeking("seeking is off in a batch (--each)");
    if (o.start) session.start_at({o.start->frame_end, o.start->pit});
    if (!first.program_args.empty()) {
        if (auto frames = header_frames(first.program_args[0])) session.expect_pass_length(*frames);
    }
    // --to with no one watching: the rest of the run would change no output.
    if (o.to && !display && o.trace_path.empty() && o.snapshot_exit_path.empty()) session.end_after_outputs_range();

    // The batch's status is its worst run's: the highest, as the statuses
    // are ordered from a clean run (0) up. Each run's hint is said once the
    // display has given the terminal back.
    int program_status = 0;
    std::vector<std::string> run_hints;
    bool ended_after_range = false;
    bool ended_by_failure = false;
    try {
        for (size_t index = 0, runs_made = 0; index < runs.size(); ++runs_made) {
            session.start_file({index, runs.size()});
            if (display && !runs[index].empty()) {
                RunState names;
                names.file = runs[index][0];
                names.file_frames = header_frame_count(runs[index][0]);
                session.name_the_run(names);
            }
            outputs.file_start({index, runs.size(), &runs[index]});
            session.end_when_an_output_fails(!display && passes_asked(runs[index]) == 0);
            std::vector<std::string> args = {"C:\\FLICPLAY.EXE"};
            args.insert(args.end(), runs[index].begin(), runs[index].end());
            // The first run powers the PC on; a batch's later ones start on
            // it as DOS starts the next command.
            const int status = runs_made == 0
                                   ? run_with_replays(args, pc_config(first), session, outputs.trace(), platform)
                                   : run_next_program(args, startup_command_line(runs[index]));
            program_status = std::max(program_status, status);
            if (!o.quiet) {
                const std::string* file = runs[index].empty() ? nullptr : &runs[index][0];
                std::string hint = session.hint().text(status, file, files, o.marker_word);
                // The marker's hint, the same for every file, is said once.
                if (!hint.empty() && std::find(run_hints.begin(), run_hints.end(), hint) == run_hints.end())
                    run_hints.push_back(std::move(hint));
            }
            if (session.batch_end_requested()) break;
            index = next_file_index(index, session.file_step(), runs.size());
        }
    } catch (const OutputsComplete&) {
        ended_after_range = true;  // the outputs' stretch is behind the run
    } catch (const OutputFailed&) {
        // finish() below names the output that failed and why; status 3.
        ended_by_failure = true;
    } catch (const RunAborted& abort) {
        if (abort.reader_gone) {
            // Every output is cut short with the run: given up, as when a
            // signal ends it, and the lost files named.
            outputs.discard();
            display.reset();
            say("an output's reader went away (broken pipe)" + outputs.not_written());
            return status::output;
        }
        outputs.discard();
        display.reset();  // the terminal or window goes back first
        // Said even with --quiet: files the user asked for are missing.
        const std::string unwritten = outputs.not_written();
        if (!o.quiet || !unwritten.empty()) say(abort_reason(abort.signal) + unwritten);
        return abort.signal ? status::ended_by(abort.signal) : status::aborted;
    } catch (const RunCannotEnd& stuck) {
        outputs.discard();
        display.reset();
        say(stuck.reason + outputs.not_written());
        return status::usage;
    }
    // The terminal or window goes back before a list on standard output.
    display.reset();
    // A signal that came in the program's last moments, or ended a write
    // that blocked at its end, ends the host as it would have mid-run.
    if (const int signal = ending_signal()) return ended_before_the_run(signal, outputs, o);
    std::vector<std::string> failures = outputs.finish();
    if (const int signal = ending_signal()) return ended_before_the_run(signal, outputs, o);
    if (!program_output.failure().empty()) failures.push_back(stdout_failure_line(program_output.failure()));
    for (const std::string& failure : failures) say(failure);

    if (!o.quiet && !ended_after_range && !ended_by_failure) {
        for (const std::string& hint : outputs.hints()) say(hint);
        for (const std::string& hint : run_hints) say(hint);
        said.nothing_played = said.nothing_played || !run_hints.empty();
        if (session.batch_frame_ends() > 0) {
            const std::string hint =
                keys_never_typed_hint(session.keys_never_typed(), session.exit_pit(), session.batch_frame_ends());
            if (!hint.empty()) say(hint);
        }
    }
    return failures.empty() ? program_status : status::output;
}

// The command itself; returns its exit status.
int flicplay_command(const std::vector<std::string>& args, std::string_view version) {
    ParsedCommandLine parsed = parse_command_line(args);
    switch (parsed.action) {
    case ParsedCommandLine::Action::help: return write_or_fail(parsed.text);
    case ParsedCommandLine::Action::version: return write_or_fail("flicplay " + std::string(version) + "\n");
    case ParsedCommandLine::Action::error: say(parsed.text + " (see flicplay --help)"); return status::usage;
    case ParsedCommandLine::Action::run:
        if (parsed.options.info)
            return run_info_command(parsed.options.program_args,
                                    {parsed.options.info_json, parsed.options.info_chunks});
        break;
    }
    try {
        return run(parsed.options);
    } catch (const std::exception& e) {
        say(std::string("internal error: ") + e.what());
        return status::internal;
    }
}

}  // namespace

int flicplay_main(int argc, char** argv) { return flicplay_main(argc, argv, "unknown"); }

int flicplay_main(int argc, char** argv, std::string_view version) {
    // A reader that went away is a failed write (EPIPE), reported and
    // cleaned up after, not a death with temporary files left behind.
    std::signal(SIGPIPE, SIG_IGN);
    report_checks_on_stderr();
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    said.keep = message_box_asked(args);
    const int exit_status = flicplay_command(args, version);
    if (said.keep) show_mistake_box(exit_status);
    return exit_status;
}

}  // namespace host
