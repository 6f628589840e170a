#include "web/page_session.h"

#include "app/entry.h"
#include "host/cli/options.h"
#include "host/cli/startup_command_line.h"
#include "host/session/session_host.h"
#include "pc/platform/memory_files.h"
#include "pc/platform/stand_in_doors.h"

namespace web {

std::string program_file_name(std::string_view given) {
    std::string name;
    for (char c : given) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return name.empty() ? "ANIM.FLC" : name;
}

PageSession::PageSession(PageRunRequest request) : request_(std::move(request)) {
    request_.file_name = program_file_name(request_.file_name);
    auto hashes = std::make_unique<HashListOutput>(request_.animation, request_.hash_indices);
    auto snapshot = std::make_unique<FrameSnapshotOutput>(request_.snapshot_frame);
    hashes_ = hashes.get();
    snapshot_ = snapshot.get();
    outputs_.add(std::move(hashes));
    if (request_.snapshot_frame != 0) outputs_.add(std::move(snapshot));
    std::string no_problem;
    outputs_.prepare(no_problem);  // in memory: nothing can refuse
}

std::vector<std::string> PageSession::program_args() const {
    std::vector<std::string> args = {request_.file_name};
    if (!request_.count.empty()) args.push_back(request_.count);
    return args;
}

PageRunResult PageSession::run(host::Display* display, pc::HostTime* time, host::StopRequests* stops) {
    pc::MemoryFiles files;
    files.put("CHUNK.NFO", page_marker_text);
    files.put(request_.file_name, std::move(request_.animation));  // one run: the file is not needed after it
    // The page shows the PC's own screen, as a window does: its console has
    // the ANSI driver, and what the program writes to standard output goes
    // no further.
    pc::DroppedConsole program_output;
    const pc::Platform platform{&files, time, &program_output};

    host::Options options;
    options.clock = request_.clock;
    options.speed = request_.speed;
    options.overlay = request_.overlay;
    options.program_args = program_args();
    pc::Config config;
    config.clock = request_.clock;
    config.console = pc::ConsoleKind::ansi;
    config.command_line = host::startup_command_line(options.program_args);

    outputs_.begin(host::RunStart{display != nullptr});
    host::SessionHost session(options, display, &outputs_, stops);
    // The controls are the session's, which lives only as long as the run.
    struct ControlsShown {
        const host::ControlState*& shown;
        ~ControlsShown() { shown = nullptr; }
    } controls_shown{controls_};
    controls_ = &session.controls();
    std::vector<std::string> args = {"C:\\FLICPLAY.EXE"};
    args.insert(args.end(), options.program_args.begin(), options.program_args.end());
    PageRunResult result;
    try {
        result.status = run_program(args, config, &session, nullptr, platform);
        std::vector<std::string> failures = outputs_.finish();
        (void)failures;  // in memory: nothing can fail
        result.hint = session.hint().text(result.status, &request_.file_name, files);
    } catch (const host::RunAborted&) {
        outputs_.discard();
        result.aborted = true;
    }
    result.frame_ends = session.frame_ends();
    return result;
}

}  // namespace web
