/*
 * Expands a command line into one argument list per run and gives each run its own copy of the
 * options, with each_count cleared so that the copy asks for no further batch.
 */
#include "host/cli/batch_runs.h"

namespace host {

std::vector<std::vector<std::string>> batch_runs(const Options& options) {
    if (!options.each_count || options.program_args.empty()) return {options.program_args};
    std::vector<std::vector<std::string>> runs;
    for (const std::string& file : options.program_args) runs.push_back({file, *options.each_count});
    return runs;
}

Options options_for_run(const Options& options, const std::vector<std::string>& run_args) {
    Options run = options;
    run.program_args = run_args;
    run.each_count.reset();
    return run;
}

}  // namespace host
