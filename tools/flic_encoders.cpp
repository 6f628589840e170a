/*
 * Turns palettes and 8-bit pictures into FLIC chunks. The delta encoders compare two pictures row
 * by row, gather the changed stretches into spans, split these into run and literal packets, and
 * hand the packets to a writer that lays them out as bytes; BYTE_RUN takes the same path for one
 * whole picture, without spans. The writers check nothing: a count the caller supplies goes out as
 * given, even if it disagrees with the data after it. No state is kept between calls, so a delta
 * is right only if `prev` is the picture the decoder holds at that point.
 */
#include "tools/flic_encoders.h"

#include <algorithm>
#include <stdexcept>

namespace flicw {

// ---------------------------------------------------------------- palette

static Chunk color_chunk(uint16_t type, const std::vector<ColorPacket>& packets, std::optional<uint16_t> packet_count) {
    Chunk c{type, {}, {}};
    put16(c.body, packet_count.value_or(uint16_t(packets.size())));
    for (const ColorPacket& p : packets) {
        put8(c.body, p.skip);
        // The count is one byte, so a full palette of 256 colours wraps to 0, which FLIC readers
        // take as 256.
        put8(c.body, p.count.value_or(uint8_t(p.colors.size())));
        for (const Rgb& rgb : p.colors) {
            put8(c.body, rgb[0]);
            put8(c.body, rgb[1]);
            put8(c.body, rgb[2]);
        }
    }
    return c;
}

Chunk color_256(const std::vector<ColorPacket>& packets, std::optional<uint16_t> packet_count) {
    return color_chunk(chunk_type::color_256, packets, packet_count);
}

Chunk color_64(const std::vector<ColorPacket>& packets, std::optional<uint16_t> packet_count) {
    return color_chunk(chunk_type::color_64, packets, packet_count);
}

Chunk color_256_full(const std::vector<Rgb>& palette256) {
    if (palette256.size() != 256) throw std::invalid_argument("color_256_full needs 256 colours");
    return color_256({ColorPacket{0, palette256, {}}});
}

Chunk color_64_full(const std::vector<Rgb>& palette256) {
    // The levels go out unscaled, so the caller must pass 6-bit values (0..63) here and 8-bit ones
    // to color_256_full.
    if (palette256.size() != 256) throw std::invalid_argument("color_64_full needs 256 colours");
    return color_64({ColorPacket{0, palette256, {}}});
}

// ------------------------------------------------------- simple chunk types

Chunk black() { return Chunk{chunk_type::black, {}, {}}; }
Chunk fli_copy(const Bytes& pixels) { return Chunk{chunk_type::fli_copy, pixels, {}}; }
Chunk pstamp(const Bytes& body) { return Chunk{chunk_type::pstamp, body, {}}; }
Chunk raw_chunk(uint16_t type, const Bytes& body, std::optional<uint32_t> size) { return Chunk{type, body, size}; }

// --------------------------------------------------------------- BYTE_RUN

static int run_length(const uint8_t* p, int from, int end, int limit) {
    // Starts at 1 without a bounds check: callers must pass from < end. `limit` keeps the result
    // within what the packet's signed count byte can hold, or ends the scan early when only "3 or
    // more" matters.
    int n = 1;
    while (from + n < end && n < limit && p[from + n] == p[from]) ++n;
    return n;
}

ByteRunRow encode_byte_run_row(const uint8_t* row, int width) {
    ByteRunRow out;
    int i = 0;
    while (i < width) {
        int run = run_length(row, i, width, 127);
        // A run pays from 3 pixels on; a shorter one is taken only if it ends the row. In BYTE_RUN
        // a positive count is a run and a negative one literals, the reverse of the delta chunks,
        // hence the limits of 127 for runs and 128 for literals. Example: 5 5 7 7 7 7 gives count
        // -2 with 5 5, since the literal stops where three equal pixels begin, then count 4 with
        // 7.
        if (run >= 3 || run == width - i) {
            out.packets.push_back({int8_t(run), Bytes{row[i]}});
            i += run;
            continue;
        }
        int len = 0;
        while (i + len < width && len < 128 && (len == 0 || run_length(row, i + len, width, 3) < 3)) ++len;
        out.packets.push_back({int8_t(-len), Bytes(row + i, row + i + len)});
        i += len;
    }
    // Saturates instead of wrapping. In a row of more than 255 packets the byte is no longer the
    // true number, and a reader has to stop at the row's width.
    out.packet_count = uint8_t(std::min<size_t>(out.packets.size(), 255));
    return out;
}

Chunk byte_run_rows(const std::vector<ByteRunRow>& rows) {
    Chunk c{chunk_type::byte_run, {}, {}};
    for (const ByteRunRow& r : rows) {
        put8(c.body, r.packet_count);
        for (const ByteRunPacket& p : r.packets) {
            put8(c.body, uint8_t(p.count));
            put(c.body, p.data);
        }
    }
    return c;
}

static void check_size(const Bytes& pixels, int width, int height) {
    // The signs are tested first, because a negative size cast to size_t would become a huge
    // number.
    if (width < 0 || height < 0 || pixels.size() != size_t(width) * size_t(height))
        throw std::invalid_argument("pixel buffer does not match width × height");
}

Chunk byte_run(const Bytes& pixels, int width, int height) {
    check_size(pixels, width, height);
    std::vector<ByteRunRow> rows;
    for (int y = 0; y < height; ++y) rows.push_back(encode_byte_run_row(&pixels[size_t(y) * width], width));
    return byte_run_rows(rows);
}

// ------------------------------------------------------------ change spans

namespace {
// A stretch [begin, end) of units (pixels or pairs) to be rewritten.
struct Span {
    int begin, end;
};

// Stretches of changed units; gaps of at most `merge_gap` unchanged units are
// rewritten too, since a new packet would cost more than they do.
template <typename Changed>
std::vector<Span> changed_spans(int units, int merge_gap, Changed changed) {
    std::vector<Span> spans;
    for (int u = 0; u < units; ++u) {
        if (!changed(u)) continue;
        // `end` is exclusive, so the difference is the number of unchanged units between. With
        // merge_gap 2, changes at 3 and 6 leave a gap of 6 - 4 = 2 and become [3, 7); changes at 3
        // and 7 stay two spans.
        if (!spans.empty() && u - spans.back().end <= merge_gap)
            spans.back().end = u + 1;
        else
            spans.push_back({u, u + 1});
    }
    return spans;
}
}  // namespace

// -------------------------------------------------------------- DELTA_FLI

Chunk delta_fli_raw(uint16_t start_line, const std::vector<FliRow>& rows, std::optional<uint16_t> line_count) {
    Chunk c{chunk_type::delta_fli, {}, {}};
    put16(c.body, start_line);
    put16(c.body, line_count.value_or(uint16_t(rows.size())));
    for (const FliRow& r : rows) {
        put8(c.body, r.packet_count.value_or(uint8_t(r.packets.size())));
        for (const FliPacket& p : r.packets) {
            put8(c.body, p.skip);
            put8(c.body, uint8_t(p.count));
            put(c.body, p.data);
        }
    }
    return c;
}

// Packets that move x from `x` to `target` with skips alone.
template <typename Packet>
static void skip_to(std::vector<Packet>& packets, int& x, int target, int max_skip) {
    // Leaves a rest of at most 255, which the caller puts in the skip byte of its next real
    // packet. From 0 to 600 with max_skip 255, two empty packets reach 510 and the rest is 90.
    while (target - x > 255) {
        packets.push_back(Packet{uint8_t(max_skip), 0, {}});
        x += max_skip;
    }
}

static std::vector<FliPacket> fli_row_packets(const uint8_t* row, const std::vector<Span>& spans, bool literal_only) {
    std::vector<FliPacket> packets;
    int x = 0;
    for (const Span& s : spans) {
        skip_to(packets, x, s.begin, 255);
        uint8_t skip = uint8_t(s.begin - x);
        int i = s.begin;
        while (i < s.end) {
            // With literal_only the run is forced to 1, so the branch below packs up to 127 pixels
            // in each packet, whatever their values.
            int run = literal_only ? 1 : run_length(row, i, s.end, 128);
            FliPacket p;
            p.skip = skip;
            if (run >= 3) {
                // In the delta chunks a negative count marks a run, with its single value stored
                // once; -128 still fits the signed byte, while literals end at 127.
                p.count = int8_t(-run);
                p.data = {row[i]};
                i += run;
            } else {
                int len = 0;
                while (i + len < s.end && len < 127 &&
                       (literal_only || len == 0 || run_length(row, i + len, s.end, 3) < 3))
                    ++len;
                p.count = int8_t(len);
                p.data.assign(row + i, row + i + len);
                i += len;
            }
            packets.push_back(std::move(p));
            // Only a span's first packet carries the skip; the following ones continue where the
            // last ended.
            skip = 0;
        }
        x = s.end;
    }
    return packets;
}

Chunk delta_fli(const Bytes& prev, const Bytes& next, int width, int height) {
    check_size(prev, width, height);
    check_size(next, width, height);
    std::vector<FliRow> rows;
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = &prev[size_t(y) * width];
        const uint8_t* b = &next[size_t(y) * width];
        // A gap of 2 pixels costs 2 bytes as literals, the same as the skip and count bytes of a
        // new packet.
        auto spans = changed_spans(width, 2, [&](int x) { return a[x] != b[x]; });
        FliRow row;
        if (!spans.empty()) {
            row.packets = fli_row_packets(b, spans, false);
            if (row.packets.size() > 255) {
                // Too many packets for the 8-bit count: rewrite the row's
                // changed stretch as one literal run of packets.
                row.packets = fli_row_packets(b, {Span{spans.front().begin, spans.back().end}}, true);
            }
            if (first < 0) first = y;
            last = y;
        }
        rows.push_back(std::move(row));
    }
    if (first < 0) return delta_fli_raw(0, {});
    return delta_fli_raw(uint16_t(first), std::vector<FliRow>(rows.begin() + first, rows.begin() + last + 1));
}

// -------------------------------------------------------------- DELTA_FLC

Chunk delta_flc_raw(const std::vector<FlcLine>& lines, std::optional<uint16_t> line_count) {
    Chunk c{chunk_type::delta_flc, {}, {}};
    put16(c.body, line_count.value_or(uint16_t(lines.size())));
    for (const FlcLine& l : lines) {
        // Opcodes must come before the packet count, which ends the line's run of opcode words.
        for (uint16_t w : l.opcodes) put16(c.body, w);
        put16(c.body, l.packet_count.value_or(uint16_t(l.packets.size())));
        for (const FlcPacket& p : l.packets) {
            put8(c.body, p.skip);
            put8(c.body, uint8_t(p.count));
            for (uint16_t w : p.words) put16(c.body, w);
        }
    }
    return c;
}

// The left pixel is the low byte, so the word written little-endian keeps the pixels in row order.
static uint16_t pair_word(const uint8_t* row, int pair) { return uint16_t(row[2 * pair] | (row[2 * pair + 1] << 8)); }

static std::vector<FlcPacket> flc_row_packets(const uint8_t* row, const std::vector<Span>& spans) {
    std::vector<FlcPacket> packets;
    int x = 0;  // in pixels
    for (const Span& s : spans) {
        const int begin_px = 2 * s.begin;
        skip_to(packets, x, begin_px, 254);  // even skips keep x on a pair
        uint8_t skip = uint8_t(begin_px - x);
        int p = s.begin;
        while (p < s.end) {
            int run = 1;
            while (p + run < s.end && run < 128 && pair_word(row, p + run) == pair_word(row, p)) ++run;
            FlcPacket packet;
            packet.skip = skip;
            // Two equal pairs already pay: one word stored instead of two. The literal branch
            // therefore stops before any pair equal to its successor, and the `s.end` test keeps
            // that comparison inside the span. Words A B B C become literal A, run of 2 B, literal
            // C. Counts are in words, whereas skips are in pixels.
            if (run >= 2) {
                packet.count = int8_t(-run);
                packet.words = {pair_word(row, p)};
                p += run;
            } else {
                int len = 0;
                while (p + len < s.end && len < 127 &&
                       (len == 0 || p + len + 1 >= s.end || pair_word(row, p + len) != pair_word(row, p + len + 1)))
                    ++len;
                packet.count = int8_t(len);
                for (int k = 0; k < len; ++k) packet.words.push_back(pair_word(row, p + k));
                p += len;
            }
            packets.push_back(std::move(packet));
            skip = 0;
        }
        x = 2 * s.end;
    }
    return packets;
}

Chunk delta_flc(const Bytes& prev, const Bytes& next, int width, int height) {
    check_size(prev, width, height);
    check_size(next, width, height);
    const int pairs = width / 2;
    const bool odd = width % 2 != 0;
    std::vector<FlcLine> lines;
    int pending_skip = 0;
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = &prev[size_t(y) * width];
        const uint8_t* b = &next[size_t(y) * width];
        // Pairs cover only the even part of the row; the last pixel of an odd width is compared
        // apart and sent as an opcode.
        auto spans = changed_spans(pairs, 1, [&](int p) { return pair_word(a, p) != pair_word(b, p); });
        const bool last_changed = odd && a[width - 1] != b[width - 1];
        if (spans.empty() && !last_changed) {
            // Unchanged lines are only tallied here and written as a skip ahead of the next
            // changed line. Those at the bottom are never written, and two equal pictures give a
            // line count of 0.
            ++pending_skip;
            continue;
        }
        FlcLine line;
        while (pending_skip > 0) {
            int n = std::min(pending_skip, 0x4000);  // the word must keep bits 15 and 14 set
            line.opcodes.push_back(flc_skip_lines(uint16_t(n)));
            pending_skip -= n;
        }
        // Comes after the line skips, since it applies to the line they lead to. If nothing else
        // changed, the line has this opcode and a packet count of 0.
        if (last_changed) line.opcodes.push_back(flc_last_pixel(b[width - 1]));
        line.packets = flc_row_packets(b, spans);
        lines.push_back(std::move(line));
    }
    return delta_flc_raw(lines);
}

}  // namespace flicw
