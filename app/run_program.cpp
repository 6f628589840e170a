#include "app/entry.h"

#include "flic/flic_stream.h"
#include "flic/playback_state.h"
#include "pc/machine.h"
#include "video/row_output.h"
#include "video/video_state.h"

namespace {

// DOS frees a program's handles when it ends, whichever way it ends; a run
// that a host cut short leaves none open on the host's doors either.
struct FilesClosedAtEnd {
    ~FilesClosedAtEnd() {
        if (pc::current_machine) pc::close_all_files(pc::current_machine->files);
    }
};

// Every run starts as a freshly loaded program would: all state tables at
// their start-up values, the internal buffer zero-filled.
void reset_program_state() {
    reset_video_state();
    reset_row_output();
    reset_flic_stream();
    reset_playback_state();
}

int run_to_end(const std::vector<std::string>& args) {
    FilesClosedAtEnd files_closed;
    try {
        program_main(args);
    } catch (const pc::ProgramTerminated& end) {
        return end.status;
    }
    return 0;  // not reached: program_main ends through DOS 4Ch
}

}  // namespace

int run_program(const std::vector<std::string>& args, const pc::Config& config, pc::HostLink* host, pc::Trace* trace,
                const pc::Platform& platform) {
    reset_program_state();
    pc::install_machine(config, host, trace, platform);
    return run_to_end(args);
}

int run_next_program(const std::vector<std::string>& args, const std::string& command_line) {
    reset_program_state();
    pc::start_next_program(command_line);
    return run_to_end(args);
}
