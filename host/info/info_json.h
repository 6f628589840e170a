// --info --json: the same report as the text, for scripts, with every
// frame-level chunk and sub-chunk listed. Offsets and sizes are numbers;
// types are numbers too, with the decoder's name (null when the player skips
// the sub-chunk). Warnings beyond the first few of a kind are counted in
// "unlisted_warnings".
#pragma once
#include "host/info/report_pieces.h"
#include <string>
#include "host/info/flic_report.h"

namespace host {

// One JSON object, without a line end after it.
std::string info_json(const FlicReport& report, const std::string& file_name);
// The same object handed on in pieces as it is made.
void info_json(const FlicReport& report, const std::string& file_name, const ReportPieces& to);
// The object that stands for a file that could not be read, beside the
// reports of the others.
std::string info_json_unreadable(const std::string& file_name, const std::string& error);

// `text` as a JSON string literal, quotes included. Bytes of 80h and above
// pass unchanged (file names are taken to be UTF-8).
std::string json_string(const std::string& text);

}  // namespace host
