/*
 * A stream buffer that collects text in a fixed block and passes it to the file's descriptor when
 * the block fills, on a flush, or when a delivery is due. Everything goes through write_out(),
 * which either writes or, while held_ is set, appends to waiting_ for finish() to write. The first
 * error sticks in error_, and every later write is skipped. prepare() must succeed before anything
 * is drained.
 */
#include "host/outputs/text_output.h"

#include "host/outputs/output.h"
#include "host/platform/interruptible_write.h"
#include "host/platform/posix_time.h"

namespace host {

namespace {

constexpr size_t buffer_size = size_t(64) << 10;

}  // namespace

TextOutput::TextOutput(OutputTarget target) : file_(std::move(target)), stream_(this), buffer_(buffer_size) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool TextOutput::prepare(std::string& problem) {
    if (!file_.prepare(problem)) return false;
    std::string error;
    fd_ = file_.open(error);
    if (fd_ < 0) {
        problem = cannot_write_line(file_.target(), error);
        return false;
    }
    held_ = file_.standard_output() && file_.terminal();
    direct_ = file_.direct();
    return true;
}

void TextOutput::deliver_when_due() {
    constexpr int64_t delivery_period_ns = 100'000'000;
    // Held text has to wait for finish(), and an empty buffer does not use up the delivery period.
    if (!direct_ || held_ || pptr() == pbase()) return;
    const int64_t now = monotonic_ns();
    if (now < next_delivery_ns_) return;
    next_delivery_ns_ = now + delivery_period_ns;
    drain();
}

void TextOutput::write_out(const char* bytes, size_t count) {
    if (!error_.empty()) return;
    if (held_) {
        waiting_.append(bytes, count);
        return;
    }
    std::string error;
    if (!write_fully(fd_, bytes, count, error)) error_ = error;
}

bool TextOutput::drain() {
    // Without a descriptor this becomes the lasting error, so finish() fails too.
    if (fd_ < 0 && error_.empty()) error_ = "the file is not open";
    write_out(pbase(), size_t(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_.empty();
}

TextOutput::int_type TextOutput::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        // There is room for the character because drain() has just emptied the buffer.
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize TextOutput::xsputn(const char* bytes, std::streamsize count) {
    const size_t n = size_t(count);
    // With 100 bytes of room, 100 are copied and 101 take the path below. The buffer is drained
    // first there, which keeps the bytes in order.
    if (n <= size_t(epptr() - pptr())) {
        traits_type::copy(pptr(), bytes, n);
        pbump(int(n));
        return count;
    }
    // Larger than the room left: the buffer goes, then the bytes directly.
    if (!drain()) return 0;
    write_out(bytes, n);
    return error_.empty() ? count : 0;
}

int TextOutput::sync() { return drain() ? 0 : -1; }

bool TextOutput::finish(std::string& failure) {
    stream_.flush();
    // flush() does nothing on a stream already in a failed state, so the buffer is drained
    // directly as well.
    drain();
    if (held_ && error_.empty()) {
        // Cleared first, or write_out() would append the waiting text to itself instead of writing
        // it.
        held_ = false;
        write_out(waiting_.data(), waiting_.size());
        waiting_.clear();
    }
    std::string error = error_;
    if (error.empty() && file_.commit(error)) return true;
    file_.discard();
    failure = not_written_line(file_.name(), error);
    return false;
}

void TextOutput::discard() {
    waiting_.clear();
    // Drops the buffered bytes, so a later flush has nothing to write.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    file_.discard();
}

}  // namespace host
