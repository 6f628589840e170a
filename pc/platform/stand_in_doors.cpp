#include "pc/platform/stand_in_doors.h"

#include "pc/platform/memory_files.h"
#include "pc/platform/platform.h"

namespace pc {

Platform with_stand_ins(const Platform& platform) {
    // One of each for every machine that needs it: the file set stays
    // empty, the console keeps nothing, and the stepped clock only ever
    // moves forward, as a host's monotonic clock does.
    static MemoryFiles no_files;
    static SteppedHostTime stepped_time;
    static DroppedConsole dropped_console;
    Platform doors = platform;
    if (!doors.files) doors.files = &no_files;
    if (!doors.time) doors.time = &stepped_time;
    if (!doors.console) doors.console = &dropped_console;
    return doors;
}

}  // namespace pc
