/*
 * Passes the arguments and FLICPLAY_VERSION on; the result becomes the exit status.
 */
#include "host/cli/command_line.h"

int main(int argc, char** argv) { return host::flicplay_main(argc, argv, FLICPLAY_VERSION); }
