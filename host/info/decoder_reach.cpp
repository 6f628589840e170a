#include "host/info/decoder_reach.h"

#include "flic/flic_format.h"

namespace host {

namespace {

void read_palette(FileCursor& in) {
    for (uint16_t packets = in.word(); packets != 0 && !in.at_end(); --packets) {
        in.byte();  // skip
        const uint32_t count = in.byte();
        in.skip(3 * (count == 0 ? 256 : count));
    }
}

// A DELTA_FLI or DELTA_FLC packet: skip byte, signed count, then `count`
// units of data, or one unit repeated.
void read_delta_packet(FileCursor& in, uint32_t unit) {
    in.byte();  // skip
    const int8_t count = int8_t(in.byte());
    in.skip(count < 0 ? unit : uint32_t(count) * unit);
}

void read_delta_fli(FileCursor& in) {
    in.word();  // start line
    for (uint16_t lines = in.word(); lines != 0 && !in.at_end(); --lines) {
        for (uint8_t packets = in.byte(); packets != 0 && !in.at_end(); --packets) read_delta_packet(in, 1);
    }
}

void read_delta_flc(FileCursor& in) {
    uint16_t lines = in.word();
    while (lines != 0 && !in.at_end()) {
        const uint16_t word = in.word();
        // Line skips and last-pixel words stand before a row's packet count.
        if (word & 0x8000) continue;
        for (uint16_t packets = word; packets != 0 && !in.at_end(); --packets) read_delta_packet(in, 2);
        --lines;
    }
}

void read_byte_run(FileCursor& in, uint16_t width, uint16_t height) {
    for (uint32_t row = 0; row < height && !in.at_end(); ++row) {
        in.byte();  // the row's packet count, ignored
        // The row's width is taken as a signed 16-bit number, and every row
        // reads at least one packet.
        int32_t left = int16_t(width);
        do {
            const int8_t count = int8_t(in.byte());
            if (count >= 0) {
                in.byte();
                left -= count;
            } else {
                in.skip(uint32_t(-count));
                left += count;
            }
        } while (left > 0 && !in.at_end());
    }
}

}  // namespace

std::optional<std::string_view> decoder_name(uint16_t chunk_type) {
    switch (chunk_type) {
    case COLOR_256: return "COLOR_256";
    case DELTA_FLC: return "DELTA_FLC";
    case COLOR_64: return "COLOR_64";
    case DELTA_FLI: return "DELTA_FLI";
    case BLACK: return "BLACK";
    case BYTE_RUN: return "BYTE_RUN";
    case FLI_COPY: return "FLI_COPY";
    default: return std::nullopt;
    }
}

void read_as_decoder(uint16_t chunk_type, FileCursor& cursor, uint16_t width, uint16_t height) {
    switch (chunk_type) {
    case COLOR_256:
    case COLOR_64: read_palette(cursor); break;
    case DELTA_FLC: read_delta_flc(cursor); break;
    case DELTA_FLI: read_delta_fli(cursor); break;
    case BYTE_RUN: read_byte_run(cursor, width, height); break;
    case FLI_COPY: cursor.skip(uint64_t(width) * height); break;
    default: break;  // BLACK reads nothing, and so does every skipped type
    }
}

}  // namespace host
