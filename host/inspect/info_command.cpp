#include "host/inspect/info_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/inspect/file_bytes.h"
#include "host/inspect/flic_survey.h"
#include "host/inspect/info_json.h"
#include "host/inspect/info_text.h"

namespace host {

namespace {

constexpr int status_unreadable = 2;

// Every byte of the reports goes through here.
void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The report on one file, or the error object of --json when it cannot be
// read (the text then has nothing on standard output for it).
struct Described {
    std::string out;
    bool readable = true;
};

Described describe(const std::string& path, InfoRequest request) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_file_bytes(path, bytes, error)) {
        std::fprintf(stderr, "flicplay: cannot read %s: %s\n", path.c_str(), error.c_str());
        return {request.json ? info_json_unreadable(path, error) : "", false};
    }
    const FlicReport report = inspect_flic(bytes);
    if (request.json) return {info_json(report, path)};
    return {info_text(report, path, request.chunks ? InfoListing::every_chunk : InfoListing::summary)};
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
    int status = 0;
    bool first = true;
    if (array) print("[\n");
    for (const std::string& path : files) {
        const Described d = describe(path, request);
        if (!d.readable) status = status_unreadable;
        if (d.out.empty() || (!array && !d.readable)) continue;
        const char* between = first ? "" : array ? ",\n" : "\n";
        print(between + d.out + (request.json && !array ? "\n" : ""));
        first = false;
    }
    if (array) print("\n]\n");
    return status;
}

}  // namespace host
