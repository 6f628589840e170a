// A run that may go back: the program runs on the PC as ever, and when the
// user seeks to an earlier frame end the session throws it out, installs a
// fresh PC and replays the run from power-on to that frame end (under the
// virtual clock, with the logged keys), then goes on live from there.
#pragma once
#include <string>
#include <vector>
#include "host/session/session_host.h"
#include "pc/config.h"
#include "pc/platform/platform.h"
#include "pc/trace.h"

namespace host {

// run_program (app/entry.h) for `session`, as often as its seeks need;
// the exit status of the run that ended.
int run_with_replays(const std::vector<std::string>& args, const pc::Config& config, SessionHost& session,
                     pc::Trace* trace, const pc::Platform& platform);

}  // namespace host
