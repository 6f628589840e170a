// --info as text for a reader: the header, one line per frame-level chunk
// and per sub-chunk the pass walks, how the pass ends, then the warnings.
#pragma once
#include <string>
#include "host/inspect/flic_report.h"

namespace host {

std::string info_text(const FlicReport& report, const std::string& file_name);

}  // namespace host
