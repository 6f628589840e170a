// flicplay --info FILE [--chunks] [--json]: describes an animation file as
// the player would walk it, without the marker file and without running the
// PC.
#pragma once
#include <string>
#include <vector>

namespace host {

struct InfoRequest {
    bool json = false;    // --json: one object
    bool chunks = false;  // --chunks: the text lists every frame and sub-chunk
};

// Prints the report on the first of `files` on standard output. 0 when it
// could be read (whatever it holds), 2 when there is none or it cannot be
// read.
int run_info_command(const std::vector<std::string>& files, InfoRequest request);

}  // namespace host
