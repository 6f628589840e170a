#include "flic/flic_stream.h"

#include "flic/flic_format.h"
#include "pc/services.h"

FlicStreamRecord FlicStream;

namespace {
constexpr uint8_t access_read_only = 0x00;
constexpr uint8_t seek_from_start = 0x00;

void lower_chunk_left(uint32_t n) {
    // 32-bit wrap, as the counter is kept on the real machine.
    FlicStream.chunk_left = int32_t(uint32_t(FlicStream.chunk_left) - n);
}
}  // namespace

void reset_flic_stream() { FlicStream = FlicStreamRecord{}; }

void attach_stream_buffer(uint8_t* buffer, uint16_t size) {
    FlicStream.buffer = buffer;
    FlicStream.buffer_size = size;
    FlicStream.read_pos = buffer;
    FlicStream.bytes_left = 0;
    FlicStream.data_ended = false;
}

bool open_stream(const char* file_name) {
    // No name (no first argument) is an empty one, which DOS cannot open.
    pc::DosResult r = pc::dos_open_file(file_name ? file_name : "", access_read_only);
    if (r.carry) return false;
    FlicStream.file = r.ax;
    return true;
}

bool read_header() {
    pc::DosResult r = pc::dos_read_file(FlicStream.file, flic_header_size, FlicStream.buffer);
    FlicStream.bytes_left = 0;
    // A short read is no failure: the bytes the file lacks keep what the
    // buffer held.
    return !r.carry;
}

uint16_t refill_buffer() {
    pc::DosResult r = pc::dos_read_file(FlicStream.file, FlicStream.buffer_size, FlicStream.buffer);
    // A failed read carries an error code in place of the count; taking it
    // as a count would hand error bytes to the decoders, so it ends the data.
    uint16_t count = r.carry ? 0 : r.ax;
    if (count > FlicStream.buffer_size) count = FlicStream.buffer_size;
    FlicStream.read_pos = FlicStream.buffer;
    FlicStream.bytes_left = count;
    if (count == 0) FlicStream.data_ended = true;
    FLICPLAY_CHECK(stream_within_buffer());
    return count;
}

void skip_bytes(uint32_t n) {
    uint32_t rest = n;
    while (rest > FlicStream.bytes_left) {
        rest -= FlicStream.bytes_left;
        if (refill_buffer() == 0) {
            lower_chunk_left(n);
            return;
        }
    }
    FlicStream.read_pos += rest;
    FlicStream.bytes_left = uint16_t(FlicStream.bytes_left - rest);
    FLICPLAY_CHECK(stream_within_buffer());
    lower_chunk_left(n);
}

void rewind_stream() {
    pc::dos_move_file_pointer(FlicStream.file, seek_from_start, flic_header_size);
    FlicStream.bytes_left = 0;
    FlicStream.read_pos = FlicStream.buffer;
    FlicStream.data_ended = false;
}

void close_stream() { pc::dos_close_file(FlicStream.file); }
