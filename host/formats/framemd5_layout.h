// The text layout of a frame checksum list as ffmpeg's framemd5 muxer
// writes it (version 2), so that lists of this program and of other
// decoders can be compared line by line: comment lines describing the one
// video stream, then one line per frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

struct Framemd5Stream {
    uint32_t time_base_num = 1;  // seconds per unit of dts, pts and duration
    uint32_t time_base_den = 1;
    int width = 0;
    int height = 0;
};

std::string framemd5_header(const Framemd5Stream& stream);
// "0,          3,          3,        1,    65024, <md5>"
std::string framemd5_line(uint64_t frame, size_t size, const std::string& md5_hex);

}  // namespace host
