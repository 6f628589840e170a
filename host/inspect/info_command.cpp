#include "host/inspect/info_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/inspect/file_bytes.h"
#include "host/inspect/flic_survey.h"
#include "host/inspect/info_json.h"
#include "host/inspect/info_text.h"
#include "host/platform/checked_stdout.h"

namespace host {

namespace {

constexpr int status_unreadable = 2;
constexpr int status_not_written = 3;  // as an output of a run that could not be completed

}  // namespace

int run_info_command(const std::vector<std::string>& program_args, bool json) {
    if (program_args.empty()) {
        std::fprintf(stderr, "flicplay: --info needs a FILE to describe (see flicplay --help)\n");
        return status_unreadable;
    }
    const std::string& path = program_args[0];
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_file_bytes(path, bytes, error)) {
        std::fprintf(stderr, "flicplay: cannot read %s: %s\n", path.c_str(), error.c_str());
        return status_unreadable;
    }
    const FlicReport report = inspect_flic(bytes);
    const std::string out = json ? info_json(report, path) : info_text(report, path);
    // A description cut off by a full disk or a closed pipe would pass
    // for a whole one: it is a failure.
    if (!write_stdout(out, error)) {
        std::fprintf(stderr, "flicplay: %s\n", stdout_failure_line(error).c_str());
        return status_not_written;
    }
    return 0;
}

}  // namespace host
