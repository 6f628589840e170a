// The inspector's findings that do not come from a single chunk: about the
// header, and about how the pass ends (a ring frame left unread, frames the
// data lacks, data no pass reaches).
#pragma once
#include <cstdint>
#include "host/inspect/file_bytes.h"
#include "host/inspect/flic_report.h"

namespace host {

// Needs report.header.
void add_header_findings(FlicReport& report);
// Needs the walked frames and where the pass ended.
void add_pass_end_findings(FileBytes& file, FlicReport& report);

}  // namespace host
