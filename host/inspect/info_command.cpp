#include "host/inspect/info_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/inspect/flic_survey.h"
#include "host/inspect/info_json.h"
#include "host/inspect/info_text.h"
#include "host/platform/posix_files.h"

namespace host {

namespace {

constexpr int status_unreadable = 2;

}  // namespace

int run_info_command(const std::vector<std::string>& program_args, bool json) {
    if (program_args.empty()) {
        std::fprintf(stderr, "flicplay: --info needs a FILE to describe (see flicplay --help)\n");
        return status_unreadable;
    }
    const std::string& path = program_args[0];
    PosixFiles files;
    std::string error;
    const std::optional<FlicReport> report = inspect_flic_file(files, path, error);
    if (!report) {
        std::fprintf(stderr, "flicplay: cannot read %s: %s\n", path.c_str(), error.c_str());
        return status_unreadable;
    }
    const std::string out = json ? info_json(*report, path) : info_text(*report, path);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace host
