/*
 * Repeats the program until a run returns normally; a ReplayRequested exception unwinds the
 * current run and starts another.
 */
#include "host/seek/replayed_run.h"

#include "app/entry.h"

namespace host {

int run_with_replays(const std::vector<std::string>& args, const pc::Config& config, SessionHost& session,
                     pc::Trace* trace, const pc::Platform& platform) {
    for (;;) {
        try {
            // The configuration is asked for anew each turn, after begin_replay().
            return run_program(args, session.run_config(config), &session, trace, platform);
        } catch (const ReplayRequested& seek) {
            session.begin_replay(seek.frame_end);
        }
    }
}

}  // namespace host
