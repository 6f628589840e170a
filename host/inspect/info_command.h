// flicplay --info FILE [--json]: describes an animation file as the player
// would walk it, without the marker file and without running the PC.
#pragma once
#include <string>
#include <vector>

namespace host {

// Prints the report on standard output. 0 when the file could be read
// (whatever it holds), 2 when there is no FILE or it cannot be read.
// `program_args` are the arguments from FILE on; `json` chooses --json.
int run_info_command(const std::vector<std::string>& program_args, bool json);

}  // namespace host
