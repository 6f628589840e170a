// What every BIOS and DOS service the program calls does around its work:
// on entry the host hears of the call (it may hand over keys, show the
// picture or end the run), and the call and its results go to the trace.
// The BIOS's own internal work uses neither.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include "pc/machine.h"

namespace pc {

// Whether entering `service` moves the machine's picture generation: every
// service that may draw or change the display (all but the file, keyboard
// and timer ones) does, before the host hears of it.
bool service_may_change_picture(Service service);

// Entry of a service: any busy-wait in progress is over, then the host is
// told. Returns the current machine.
Machine& enter_service(Service service);

// Records one service line ("int21 3F read bx=0005 cx=1000 -> cf=0 ax=0080")
// when a trace is being recorded.
void trace_service(Machine&, const std::string& text);

// Pieces of a service line: fixed-width upper-case hex, and a string in
// double quotes with bytes outside 20h-7Eh, quotes and backslashes as \xHH.
std::string hex2(uint8_t value);
std::string hex4(uint16_t value);
std::string quoted(const char* text, size_t length);

}  // namespace pc
