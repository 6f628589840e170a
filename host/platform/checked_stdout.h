// The host's own writes to standard output, each one checked: a full
// device (ENOSPC), a pipe whose reader has gone (EPIPE, once SIGPIPE is not
// fatal), a closed descriptor. stdio buffers standard output when it is not
// a terminal, so a failed write often shows only at the flush; both are
// checked here, and a caller that gets false owes the user a failed status.
#pragma once
#include <string>
#include <string_view>

namespace host {

// Writes every byte of `bytes` to standard output and flushes it. False,
// with `error` set to the system's reason, when any of it did not get out.
bool write_stdout(std::string_view bytes, std::string& error);

// Flushes what stdio still holds for standard output. False as above.
bool flush_stdout(std::string& error);

// "cannot write to standard output: WHY", the line for stderr.
std::string stdout_failure_line(const std::string& why);

}  // namespace host
