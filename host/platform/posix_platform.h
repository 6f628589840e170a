// The doors of this process for the virtual PC: files from the current
// directory, the host's clocks, standard output straight through. A
// session composes its own console (StdoutConsole) and takes the rest.
#pragma once
#include "pc/platform/platform.h"

namespace host {

pc::Platform posix_platform();

// Failed model checks (pc/check.h) reported on standard error.
void report_checks_on_stderr();

}  // namespace host
