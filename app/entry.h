// The program: the marker-file gate and the sequence of the run.
#pragma once
#include <string>
#include <vector>
#include "pc/config.h"
#include "pc/host_link.h"
#include "pc/platform/platform.h"
#include "pc/trace.h"

// The file whose first word lets the program run, opened by this DOS name
// from the current directory before anything else.
inline constexpr char marker_file_name[] = "CHUNK.NFO";

// The program's own main, as DOS starts it: args[0] is the program name,
// then the arguments as the command line gave them. Ends through DOS 4Ch.
[[noreturn]] void program_main(const std::vector<std::string>& args);

// Puts the system's state tables back to their start-up values and installs
// a fresh virtual PC on the host's doors (`platform`; null doors get
// stand-ins), then runs the program to its end. Returns its exit status.
// However the run ends (a host may end it by throwing), no file is left
// open behind it, so the doors need only outlive the call. Every run, test
// and fuzz input starts here.
int run_program(const std::vector<std::string>& args, const pc::Config& config, pc::HostLink* host = nullptr,
                pc::Trace* trace = nullptr, const pc::Platform& platform = {});

// The next program of a batch (a FOR loop in a batch file): the system's
// state tables back at their start-up values as for any run, but on the PC
// the last run_program left current, running on as it was; `command_line`
// is what the batch echoes ("FLICPLAY B.FLI 1"). Returns the exit status.
int run_next_program(const std::vector<std::string>& args, const std::string& command_line);
