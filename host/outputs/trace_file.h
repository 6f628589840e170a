// --trace=FILE: the PC's trace recorder writing to a file that appears only
// once the run is over and every line is written. The file is opened before
// the run; the PC records into trace() throughout.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include "host/outputs/output.h"
#include "host/outputs/output_file.h"
#include "pc/trace.h"

namespace host {

class TraceFile final : public Output {
public:
    explicit TraceFile(const std::filesystem::path& path) : file_(path) {}
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    std::string path() const override { return file_.final_path().string(); }
    // Opens the file under its temporary name. False when it cannot be
    // created.
    bool prepare(std::string& problem) override;
    pc::Trace* trace() override { return trace_.get(); }

    // Writes the pending line, closes and renames. False when any write
    // failed; the file is then removed.
    bool finish(std::string& failure) override;
    // A run that was aborted leaves no trace file.
    void discard() override;

private:
    OutputFile file_;
    std::ofstream stream_;
    std::unique_ptr<pc::Trace> trace_;
};

}  // namespace host
