/*
 * Builds the title in two parts, the name with its place in a batch and then the state, joined by
 * a colon only when there is some state to tell.
 */
#include "host/session/run_title.h"

#include "host/session/run_overlay.h"

namespace host {

std::string window_title(const RunState& s) {
    std::string name = s.file;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // An empty path, or one ending in a separator, leaves no name.
    if (name.empty()) name = "flicplay";
    std::string title = name;
    if (s.batch_size > 1) {
        title += " (file " + std::to_string(s.batch_position) + " of " + std::to_string(s.batch_size) + ")";
    }
    std::string state;
    // The comma goes before each part but the first.
    auto add = [&](const std::string& part) { state += (state.empty() ? "" : ", ") + part; };
    if (s.frame > 0) {
        add("frame " + std::to_string(s.frame) + (s.file_frames ? " of " + std::to_string(s.file_frames) : ""));
    }
    if (s.pass > 1) add("pass " + std::to_string(s.pass));
    if (s.paused) add("paused");
    if (s.speed != 1) add(speed_text(s.speed));
    return state.empty() ? title : title + ": " + state;
}

}  // namespace host
