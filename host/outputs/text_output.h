// A text output file (the trace, the frame hashes) as a std::ostream over
// the file door: buffered, written through as the run goes, and held whole
// until the end when it goes to standard output on a terminal, where the
// display and the progress line have the screen until the run is over.
// The first failed write is kept and stops the writing; finish() reports it.
#pragma once
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>
#include "host/output_paths/output_file.h"

namespace host {

class TextOutput final : private std::streambuf {
public:
    explicit TextOutput(OutputTarget target);
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;

    const OutputFile& file() const { return file_; }

    // Opens the file (its temporary one) or takes the device or standard
    // output; false with `problem` set to the line for stderr.
    bool prepare(std::string& problem);
    std::ostream& stream() { return stream_; }
    // At a frame end: a pipe, FIFO or device (`--hash=- | head -1`) gets
    // what is buffered a few times a second, so that its reader sees the
    // lines as the run makes them, and a reader gone ends the run soon
    // (a_reader_went_away); a file on a disk waits for a full buffer.
    void deliver_when_due();

    // Writes what is pending and completes the file; false with `failure`
    // set to the line for stderr ("NAME not written: WHY").
    bool finish(std::string& failure);
    // Gives the file up; what is held is not written.
    void discard();
    // A write failed: nothing more is written.
    bool failed() const { return !error_.empty(); }

private:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;
    // The buffer to the descriptor (or to what is held); false once a
    // write failed.
    bool drain();
    void write_out(const char* bytes, size_t count);

    OutputFile file_;
    std::ostream stream_;
    std::vector<char> buffer_;
    int fd_ = -1;
    bool direct_ = false;  // a pipe, FIFO or device: delivered when due
    int64_t next_delivery_ns_ = 0;
    bool held_ = false;  // standard output on a terminal: everything waits for the end
    std::string waiting_;
    std::string error_;  // the first failed write's reason
};

}  // namespace host
