/*
 * Lays a recorder over the text stream once that is open, and flushes it before the stream is
 * finished.
 */
#include "host/outputs/trace_file.h"

namespace host {

bool TraceFile::prepare(std::string& problem) {
    if (!text_.prepare(problem)) return false;
    trace_ = std::make_unique<pc::Trace>(text_.stream());
    return true;
}

bool TraceFile::finish(std::string& failure) {
    if (trace_) trace_->flush();
    return text_.finish(failure);
}

}  // namespace host
