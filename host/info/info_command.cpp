#include "host/info/info_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/info/flic_survey.h"
#include "host/info/info_json.h"
#include "host/info/info_text.h"
#include "host/platform/checked_stdout.h"
#include "host/platform/posix_files.h"

namespace host {

namespace {

constexpr int status_unreadable = 2;
constexpr int status_not_written = 3;  // as an output of a run that could not be completed

// Every byte of the reports goes through here. A description cut off by a
// full disk or a closed pipe would pass for a whole one: the first failed
// write is kept, said once, and ends the command with status 3.
std::string print_failure;

void print_piece(std::string_view text) {
    std::string error;
    if (print_failure.empty() && !write_stdout(text, error)) print_failure = error.empty() ? "write error" : error;
}

void print(const std::string& text) { print_piece(text); }

// The report on one file, printed as it is made after `between`, or the
// error object of --json when it cannot be read (the text then has nothing
// on standard output for it). False when the file cannot be read.
bool describe(PosixFiles& files, const std::string& path, InfoRequest request, bool array, bool& first) {
    std::string error;
    const std::optional<FlicReport> report = inspect_flic_file(files, path, error);
    const char* between = first ? "" : array ? ",\n" : "\n";
    if (!report) {
        std::fprintf(stderr, "flicplay: cannot read %s: %s\n", path.c_str(), error.c_str());
        if (!array) return false;
        print(between + info_json_unreadable(path, error));
        first = false;
        return false;
    }
    print(between);
    first = false;
    if (request.json) {
        info_json(*report, path, print_piece);
        if (!array) print("\n");
    } else {
        info_text(*report, path, request.chunks ? InfoListing::every_chunk : InfoListing::summary, print_piece);
    }
    return true;
}

}  // namespace

int run_info_command(const std::vector<std::string>& files, InfoRequest request) {
    if (files.empty()) {
        std::fprintf(stderr, "flicplay: --info needs a FILE to describe (see flicplay --help)\n");
        return status_unreadable;
    }
    // One file gives one object, as scripts that read a single report
    // expect; several give an array, so that the output stays one document.
    const bool array = request.json && files.size() > 1;
    print_failure.clear();
    PosixFiles door;
    int status = 0;
    bool first = true;
    if (array) print("[\n");
    for (const std::string& path : files) {
        if (!describe(door, path, request, array, first)) status = status_unreadable;
    }
    if (array) print("\n]\n");
    if (!print_failure.empty()) {
        std::fprintf(stderr, "flicplay: %s\n", stdout_failure_line(print_failure).c_str());
        return status_not_written;
    }
    return status;
}

}  // namespace host
