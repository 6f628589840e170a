// flicplay --info FILE... [--chunks] [--json]: describes animation files as
// the player would walk them, without the marker file and without running
// the PC.
#pragma once
#include <string>
#include <vector>

namespace host {

struct InfoRequest {
    bool json = false;    // --json: one object per file (an array for several)
    bool chunks = false;  // --chunks: the text lists every frame and sub-chunk
};

// Prints the reports on standard output, in the order of `files`: text one
// after another, JSON as one object for one file and as an array of them
// for several (a file that cannot be read stands there as an object with
// "error"). 0 when every file could be read (whatever it holds), 2 when
// there is no file or one cannot be read.
int run_info_command(const std::vector<std::string>& files, InfoRequest request);

}  // namespace host
