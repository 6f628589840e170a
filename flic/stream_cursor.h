// A decoder's hold on the stream: the read position and the end of what the
// last load brought, kept as locals so that they stay in registers through
// the decoder's loops (the stream's record is memory, which every byte
// stored into display memory might, for all the compiler knows, change).
// A load is the stream's own (refill_buffer), made with the cursor put back
// first; put_back() also lowers chunk_left by the bytes taken since, so the
// record reads as if every byte had been fetched with fetch_byte.
//
// The take calls consume bytes the buffer holds (held() of them) with no
// load and no test; what to do when it holds too few is the caller's.
#pragma once
#include <cstdint>

#include "flic/flic_stream.h"
#include "pc/check.h"

class StreamCursor {
public:
    StreamCursor() { take_span(); }
    StreamCursor(const StreamCursor&) = delete;
    StreamCursor& operator=(const StreamCursor&) = delete;

    uint16_t held() const { return uint16_t(end_ - pos_); }
    // stream_exhausted(): no byte left, and the last load found none.
    bool exhausted() const { return pos_ == end_ && ended_; }

    uint8_t take_byte() {
        FLICPLAY_CHECK(pos_ < end_);
        return *pos_++;
    }
    // The next n bytes where they lie in the buffer.
    const uint8_t* take(uint16_t n) {
        FLICPLAY_CHECK(n <= held());
        const uint8_t* at = pos_;
        pos_ += n;
        return at;
    }

    // refill_buffer(), the cursor put back first: the count loaded.
    uint16_t reload() {
        put_back();
        const uint16_t count = refill_buffer();
        take_span();
        return count;
    }

    void put_back() {
        FlicStream.chunk_left = int32_t(uint32_t(FlicStream.chunk_left) - uint32_t(pos_ - FlicStream.read_pos));
        FlicStream.read_pos = pos_;
        FlicStream.bytes_left = held();
    }

private:
    void take_span() {
        pos_ = FlicStream.read_pos;
        end_ = pos_ + FlicStream.bytes_left;
        ended_ = FlicStream.data_ended;
    }

    uint8_t* pos_;
    uint8_t* end_;
    bool ended_;
};
