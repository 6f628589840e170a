// --info as text for a reader: the header, the pass (where it ends, how
// long it lasts, how fast it goes), its frame-level chunks and sub-chunks
// counted by type, then the warnings and notes. With the full listing, one
// line per frame-level chunk and per sub-chunk the pass walks as well, and
// every listed warning; without it, the first warning of each kind.
#pragma once
#include "host/info/report_pieces.h"
#include <string>
#include "host/info/flic_report.h"

namespace host {

enum class InfoListing { summary, every_chunk };

std::string info_text(const FlicReport& report, const std::string& file_name, InfoListing listing);
// The same text handed on in pieces as it is made.
void info_text(const FlicReport& report, const std::string& file_name, InfoListing listing, const ReportPieces& to);

}  // namespace host
