// Where the options become outputs. The order of the list is the order in
// which outputs are checked before the run, see each frame end, are
// finished and are named in messages.
#include <memory>
#include <unistd.h>

#include "host/cli/options.h"
#include "host/outputs/frame_hash_output.h"
#include "host/outputs/frame_pictures_output.h"
#include "host/outputs/gif_recorder.h"
#include "host/outputs/output_list.h"
#include "host/outputs/progress_line.h"
#include "host/outputs/snapshot_output.h"
#include "host/outputs/trace_file.h"

namespace host {

OutputList make_outputs(const Options& o) {
    OutputList list;
    // First, so that its line is cleared before any other output finishes
    // and writes to the terminal. It counts the frames of runs that write
    // pictures or the trace, and only for a user watching stderr.
    const bool writing =
        !o.trace_path.empty() || !o.frames_dir.empty() || !o.snapshot_path.empty() || !o.snapshot_exit_path.empty();
    if (writing && !o.quiet && ::isatty(STDERR_FILENO)) list.add(std::make_unique<ProgressLine>());
    if (!o.trace_path.empty()) list.add(std::make_unique<TraceFile>(o.trace_path));
    if (!o.snapshot_path.empty())
        list.add(std::make_unique<SnapshotOutput>(o.snapshot_path, SnapshotOutput::last_frame_end));
    if (!o.snapshot_exit_path.empty())
        list.add(std::make_unique<SnapshotOutput>(o.snapshot_exit_path, SnapshotOutput::at_exit));
    if (!o.record_path.empty()) list.add(std::make_unique<GifRecorder>(o.record_path));
    if (!o.frames_dir.empty()) list.add(std::make_unique<FramePicturesOutput>(o.frames_dir, o.png_level));
    if (!o.hash_path.empty()) list.add(std::make_unique<FrameHashOutput>(o.hash_path, o.hash_indices, o.program_args));
    return list;
}

}  // namespace host
