/*
 * Formats the header and per-frame lines of a checksum list into fixed stack buffers and returns
 * them as strings.
 */
#include "host/formats/framemd5_layout.h"

#include <cinttypes>
#include <cstdio>

namespace host {

std::string framemd5_header(const Framemd5Stream& s) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "#format: frame checksums\n"
                  "#version: 2\n"
                  "#hash: MD5\n"
                  "#software: flicplay\n"
                  "#tb 0: %" PRIu32 "/%" PRIu32
                  "\n"
                  "#media_type 0: video\n"
                  "#codec_id 0: rawvideo\n"
                  "#dimensions 0: %dx%d\n"
                  "#sar 0: 0/1\n"
                  "#stream#, dts,        pts, duration,     size, hash\n",
                  s.time_base_num, s.time_base_den, s.width, s.height);
    return text;
}

std::string framemd5_line(uint64_t frame, size_t size, const std::string& md5_hex) {
    // With a 32-digit hash the longest line is 112 characters, even when both frame fields and the
    // size take 20 digits, so nothing is cut off.
    char text[128];
    // The frame number serves as both dts and pts, and every frame lasts one time base unit.
    std::snprintf(text, sizeof text, "0, %10" PRIu64 ", %10" PRIu64 ", %8d, %8zu, %s\n", frame, frame, 1, size,
                  md5_hex.c_str());
    return text;
}

}  // namespace host
