#include "app/entry.h"

#include "flic/flic_stream.h"
#include "flic/playback_state.h"
#include "pc/machine.h"
#include "video/row_output.h"
#include "video/video_state.h"

int run_program(const std::vector<std::string>& args, const pc::Config& config, pc::HostLink* host, pc::Trace* trace) {
    // Every run starts as a freshly loaded program would: all state tables
    // at their start-up values, the internal buffer zero-filled.
    reset_video_state();
    reset_row_output();
    reset_flic_stream();
    reset_playback_state();
    pc::install_machine(config, host, trace);
    try {
        program_main(args);
    } catch (const pc::ProgramTerminated& end) {
        return end.status;
    }
    return 0;  // not reached: program_main ends through DOS 4Ch
}
