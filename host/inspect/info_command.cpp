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

struct Described {
    std::string out;
    bool readable = true;
};

Described describe(const std::string& path, InfoRequest request) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read_file_bytes(path, bytes, error)) {
        std::fprintf(stderr, "flicplay: cannot read %s: %s\n", path.c_str(), error.c_str());
        return {"", false};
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
    const Described d = describe(files[0], request);
    if (!d.readable) return status_unreadable;
    print(d.out + (request.json ? "\n" : ""));
    return 0;
}

}  // namespace host
