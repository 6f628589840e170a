// --trace=FILE: the PC's trace recorder writing to a file that appears only
// once the run is over and every line is written.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include "host/outputs/output_file.h"
#include "pc/trace.h"

namespace host {

class TraceFile {
public:
    explicit TraceFile(const std::filesystem::path& path);
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // False when the temporary file could not be created.
    bool opened() const { return stream_.is_open(); }
    pc::Trace& trace() { return *trace_; }

    // Writes the pending line, closes and renames. False with `error` set
    // when any write failed; the file is then removed.
    bool finish(std::string& error);
    // A run that was aborted leaves no trace file.
    void discard();

    const std::filesystem::path& path() const { return file_.final_path(); }

private:
    OutputFile file_;
    std::ofstream stream_;
    std::unique_ptr<pc::Trace> trace_;
};

}  // namespace host
