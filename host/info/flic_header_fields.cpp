/*
 * Decodes the little-endian header fields of an animation file and formats tick counts and 16-bit
 * values for the reports. The reads are built on header_byte, so one bounds check covers words and
 * longs alike.
 */
#include "host/info/flic_header_fields.h"

#include <cstdio>

#include "flic/flic_format.h"
#include "host/info/file_bytes.h"
#include "pc/clock/tick_clock.h"

namespace host {

namespace {

// The player reads its header into a zero-filled buffer, so a short file
// leaves zeros where its bytes are missing.
uint8_t header_byte(const std::vector<uint8_t>& file, size_t at) {
    // The second test keeps reads inside the header even when the vector holds a whole file.
    return at < file.size() && at < flic_header_size ? file[at] : 0;
}

uint16_t header_word(const std::vector<uint8_t>& file, size_t at) {
    return uint16_t(header_byte(file, at) | header_byte(file, at + 1) << 8);
}

uint32_t header_long(const std::vector<uint8_t>& file, size_t at) {
    return uint32_t(header_word(file, at)) | uint32_t(header_word(file, at + 2)) << 16;
}

}  // namespace

bool FlicHeaderFields::is_fli() const { return magic == fli_magic; }
bool FlicHeaderFields::is_flc() const { return magic == flc_magic; }

FlicHeaderFields read_header_fields(const std::vector<uint8_t>& file) {
    FlicHeaderFields h;
    h.file_bytes = file.size();
    h.size_field = header_long(file, header_offset::file_size);
    h.magic = header_word(file, header_offset::magic);
    h.frames = header_word(file, header_offset::frames);
    h.width = header_word(file, header_offset::width);
    h.height = header_word(file, header_offset::height);
    h.depth = header_word(file, header_offset::depth);
    h.flags = header_word(file, header_offset::flags);
    // The magic must be read before this, as it selects the width: speed bytes 05 00 01 00 give 5
    // in an FLI, but 65541 under any other magic.
    h.speed = h.is_fli() ? header_word(file, header_offset::speed) : header_long(file, header_offset::speed);
    if (h.is_flc()) {
        h.oframe1 = header_long(file, header_offset::first_frame);
        h.oframe2 = header_long(file, header_offset::second_frame);
    }
    return h;
}

FlicHeaderFields read_header_fields(FileBytes& file) {
    FlicHeaderFields h = read_header_fields(file.bytes(0, flic_header_size));
    // The vector passed above ends with the header, so its length is replaced by the file's real
    // one.
    h.file_bytes = file.size();
    return h;
}

// Adding half the divisor rounds to nearest: 3 ticks are 1647.76 tenths, taken as 1648 and printed
// "164.8". The 64-bit product holds for every 32-bit tick count.
std::string ticks_as_milliseconds(uint32_t ticks) {
    // Tenths of a millisecond, rounded: a tick lasts 65536 PIT clocks of 1193182 Hz.
    const uint64_t tenths = (uint64_t(ticks) * pc::pit_per_tick * 10000 + pc::pit_hz / 2) / pc::pit_hz;
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%llu", (unsigned long long)(tenths / 10), (unsigned long long)(tenths % 10));
    return text;
}

std::string hex16(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", value);
    return text;
}

}  // namespace host
