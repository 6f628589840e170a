// Where the options become outputs. The order of the list is the order in
// which outputs are checked before the run, see each frame end, are
// finished and are named in messages.
#include <memory>
#include <unistd.h>

#include "host/cli/options.h"
#include "host/cli/program_arguments.h"
#include "host/info/flic_survey.h"
#include "host/outputs/frame_hash_output.h"
#include "host/outputs/frame_pictures_output.h"
#include "host/outputs/gif_recorder.h"
#include "host/outputs/output_list.h"
#include "host/outputs/progress_line.h"
#include "host/outputs/snapshot_output.h"
#include "host/outputs/trace_file.h"
#include "host/platform/posix_files.h"
#include "pc/dos/dos_paths.h"

namespace host {

namespace {

// The frame ends of a pass as a look at the file finds them (every pass
// has as many), and the passes COUNT asks for.
ProgressTotals progress_totals(const std::vector<std::string>& program_args) {
    ProgressTotals totals;
    if (program_args.empty()) return totals;
    totals.passes = passes_asked(program_args);
    // The file the program will open, found as the virtual DOS finds it.
    const PosixFiles files;
    const pc::HostPath found = pc::resolve_dos_path(files, program_args[0].c_str());
    if (found.error) return totals;
    PosixFiles reader;
    std::string error;
    const std::optional<FlicReport> report = inspect_flic_file(reader, found.path, error);
    if (report && report->end != PassEnd::refused) totals.frames_per_pass = uint32_t(report->frames.size());
    return totals;
}

}  // namespace

OutputList make_outputs(const Options& o) {
    OutputList list;
    // First, so that its line is cleared before any other output finishes
    // and writes to the terminal. It counts the frames of every run that
    // writes an output, and only for a user watching stderr.
    const bool writing = !o.trace_path.empty() || !o.frames_dir.empty() || !o.snapshot_path.empty() ||
                         !o.snapshot_exit_path.empty() || !o.record_path.empty() || !o.hash_path.empty();
    if (writing && !o.quiet && ::isatty(STDERR_FILENO)) list.add(std::make_unique<ProgressLine>(progress_totals));
    if (!o.trace_path.empty()) list.add(std::make_unique<TraceFile>(o.trace_path));
    if (!o.snapshot_path.empty())
        list.add(std::make_unique<SnapshotOutput>(o.snapshot_path, SnapshotOutput::last_frame_end, o.output_shape));
    if (!o.snapshot_exit_path.empty())
        list.add(std::make_unique<SnapshotOutput>(o.snapshot_exit_path, SnapshotOutput::at_exit, o.output_shape));
    if (!o.record_path.empty()) list.add(std::make_unique<GifRecorder>(o.record_path, o.gif_loop, o.output_shape));
    if (!o.frames_dir.empty())
        list.add(std::make_unique<FramePicturesOutput>(o.frames_dir, o.output_shape, o.timeline_path, o.png_level));
    if (!o.hash_path.empty()) list.add(std::make_unique<FrameHashOutput>(o.hash_path, o.hash_indices, o.program_args));
    list.limit_to({o.from, o.to});
    return list;
}

}  // namespace host
