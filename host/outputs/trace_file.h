// --trace=FILE: the PC's trace recorder writing to a file that appears only
// once the run is over and every line is written ("-": standard output, a
// device or a FIFO: as the lines come). The file is opened before the run;
// the PC records into trace() throughout.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include "host/outputs/output.h"
#include "host/outputs/text_output.h"
#include "pc/trace.h"

namespace host {

class TraceFile final : public Output {
public:
    explicit TraceFile(const std::filesystem::path& path) : text_(OutputTarget{"--trace", path.string()}) {}
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    std::string path() const override { return text_.file().name(); }
    // Lines written as they come stay where they went.
    bool lost_when_discarded() const override { return !text_.file().direct(); }
    std::vector<OutputTarget> targets() const override { return {text_.file().target()}; }
    // Opens the file (under its temporary name). False when it cannot be.
    bool prepare(std::string& problem) override;
    pc::Trace* trace() override { return trace_.get(); }

    // Writes the pending line and completes the file. False when any
    // write failed; the file is then removed.
    bool finish(std::string& failure) override;
    // A run that was aborted leaves no trace file.
    void discard() override { text_.discard(); }
    bool failed_for_good() const override { return text_.failed(); }

private:
    TextOutput text_;
    std::unique_ptr<pc::Trace> trace_;
};

}  // namespace host
