#pragma once

namespace host {
// The whole command: parses the host options, runs the program, writes the
// outputs. Returns the process exit status.
int flicplay_main(int argc, char** argv);
}
