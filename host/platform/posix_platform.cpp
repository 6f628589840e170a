#include "host/platform/posix_platform.h"

#include <cstdio>

#include "host/platform/posix_files.h"
#include "host/platform/posix_time.h"
#include "host/platform/stdout_console.h"
#include "pc/check.h"

namespace host {

pc::Platform posix_platform() {
    // None keeps state of its own but the console, which stays straight.
    static PosixFiles files;
    static PosixTime time;
    static StdoutConsole console;
    report_checks_on_stderr();
    return pc::Platform{&files, &time, &console};
}

void report_checks_on_stderr() {
    pc::check_report = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

}  // namespace host
