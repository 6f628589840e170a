// Everything the virtual PC needs of the host, handed to it at power-on
// (install_machine, run_program) beside the HostLink: its files, its
// clocks, the place DOS standard output goes. A door left null is taken by
// a stand-in that needs no host at all (see stand_in_doors.h), so a test
// or a build without a host can run the program on nothing but memory.
#pragma once
#include "pc/platform/console_sink.h"
#include "pc/platform/host_files.h"
#include "pc/platform/host_time.h"

namespace pc {

struct Platform {
    HostFiles* files = nullptr;      // null: a file set with no files at all
    HostTime* time = nullptr;        // null: a host clock that steps on by itself (SteppedHostTime)
    ConsoleSink* console = nullptr;  // null: the bytes are dropped
};

// `platform` with each null door replaced by its stand-in.
Platform with_stand_ins(const Platform& platform);

}  // namespace pc
