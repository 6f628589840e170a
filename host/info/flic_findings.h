// The inspector's findings that do not come from a single chunk: about the
// header, and about how the pass ends (frames and data left unread, the
// ring frame of a looping animation, frames the data lacks).
#pragma once
#include <cstdint>
#include "host/info/file_bytes.h"
#include "host/info/flic_report.h"

namespace host {

// Needs report.header.
void add_header_findings(FlicReport& report);
// Needs the walked frames and where the pass ended.
void add_pass_end_findings(FileBytes& file, FlicReport& report);

}  // namespace host
