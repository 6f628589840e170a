// The program runs a command line asks for: one, with the program's own
// arguments as given, or with --each=COUNT one per file, as a DOS batch
// loop runs them (FOR %F IN (*.FLI) DO FLICPLAY %F COUNT), each file with
// the same COUNT.
#pragma once
#include <string>
#include <vector>
#include "host/cli/options.h"

namespace host {

// The program's arguments of each run, in order (FILE COUNT for --each);
// never empty: a command line without files is still one run.
std::vector<std::vector<std::string>> batch_runs(const Options& options);

// The options as one run of the batch sees them: its own arguments.
Options options_for_run(const Options& options, const std::vector<std::string>& run_args);

}  // namespace host
