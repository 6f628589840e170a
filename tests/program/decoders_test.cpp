// The chunk decoders, each driven over a stream opened on its chunk body,
// compared pixel for pixel with what the body describes; and a whole
// program run that plays a small animation made of every chunk kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "flic/decoders.h"
#include "flic/flic_stream.h"
#include "pc/machine.h"
#include "pc/picture.h"
#include "support/decoder_bench.h"
#include "support/run_fixture.h"
#include "video/row_output.h"
#include "video/video_state.h"

namespace {

using flicw::Bytes;
using Lines = std::vector<std::string>;

// Joins the parts in order. The bodies below are built from it so that each header word or packet
// stands as its own group of bytes.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Low byte first, as the decoders read their words: word(0xFFFE) gives FEh, FFh.
Bytes word(uint16_t w) { return {uint8_t(w), uint8_t(w >> 8)}; }
// Bytes first, first + 1, and so on, wrapping at 256: counting(330, 1) holds 65 at index 320,
// since 321 - 256 = 65.
Bytes counting(size_t n, uint8_t first = 0) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(first + i);
    return b;
}

// ---- Drawing decoders: the whole page compared with the expectation ----

struct DrawCase {
    // Also becomes the test's name, so it must be unique within the suite and hold only letters,
    // digits and underscores.
    const char* name;
    // Takes no arguments and returns nothing: a decoder finds its input and its place on the
    // screen in global state, which the bench sets up from the body and the frame size.
    void (*decoder)();
    uint16_t width, height;
    Bytes body;
    uint8_t background;                        // page colour before the chunk
    std::map<int, std::vector<uint8_t>> rows;  // row -> columns 0.. as they must end
    int32_t consumed;                          // body bytes the decoder reads
    bool stays_on_page = true;                 // nothing written below the page
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class DrawingDecoder : public ::testing::TestWithParam<DrawCase> {};

// Checks three things for each case: how much of the body was read, the colour of all 64000
// pixels, and that nothing appeared below the page. The decoder runs untraced here;
// UntracedDecoder further down ties that path to the traced one.
TEST_P(DrawingDecoder, DrawsExactlyTheDescribedPixels) {
    const DrawCase& c = GetParam();
    fixture::DecoderBench bench(c.body, c.width, c.height);
    fixture::fill_planar_page(bench.machine(), c.background);
    bench.run(c.decoder, false);
    EXPECT_EQ(bench.consumed(), c.consumed);

    // Starts as a page of plain background, so a case lists only the rows it changes. A listed row
    // may be shorter than 320 columns; the columns to its right must then keep the background. It
    // must not be longer, or it would overwrite the start of the next row here.
    std::vector<uint8_t> expected(320 * 200, c.background);
    for (const auto& [y, columns] : c.rows) std::copy(columns.begin(), columns.end(), expected.begin() + y * 320);

    pc::Picture picture = bench.picture();
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t want = expected[y * 320 + x];
            // The same pixel is looked at twice, once straight from the planes and once in the
            // rendered picture, so a mismatch in either one counts.
            if (bench.pixel(x, y) != want || picture.pixels[y * 320 + x] != want) {
                // Only the first ten wrong pixels are printed, but all are counted, so a decoder
                // that misses the whole page does not flood the log.
                if (++wrong <= 10)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << "): planes " << int(bench.pixel(x, y))
                                  << ", picture " << int(picture.pixels[y * 320 + x]) << ", want " << int(want);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // Nothing below the visible page was written either.
    if (c.stays_on_page) {
        // A planar row takes 320 / 4 = 80 bytes in each plane, so the page ends at 80 * 200 =
        // 16000. The check relies on the memory from there to the end of the 64 KiB plane being
        // zero before the chunk runs, whatever the background colour.
        for (unsigned p = 0; p < 4; ++p) {
            int written = 0;
            // The counter is 32 bits wide because a 16-bit one would wrap before it reached 10000h
            // and the loop would not end.
            for (uint32_t a = 16000; a < 0x10000; ++a) written += bench.machine().vga.planes.at(p, uint16_t(a)) != 0;
            EXPECT_EQ(written, 0) << "plane " << p;
        }
    }
}

// What a repeated DELTA_FLC word leaves on the screen: a in the even columns, b in the odd ones.
std::vector<uint8_t> alternating(size_t n, uint8_t a, uint8_t b) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = i % 2 ? b : a;
    return v;
}

// Returns a copy of the row with single columns replaced. A column past its end first lengthens
// the row with zeros, which suits only cases whose background is 0.
std::vector<uint8_t> with(std::vector<uint8_t> row, std::map<int, uint8_t> changes) {
    for (auto [x, v] : changes) {
        if (row.size() <= size_t(x)) row.resize(x + 1, 0);
        row[x] = v;
    }
    return row;
}

const std::vector<uint8_t> zeros10(10, 0);

// A DELTA_FLC row far down: 250 rows skipped, a 128-word repeat packet and a
// literal one; then skips that wrap the row number round to row 5.
const Bytes flc_wrapping_body = cat({word(2),
                                     word(0x10000 - 250),
                                     word(2),
                                     {0, 0x80, 1, 2},
                                     {0, 2, 3, 4, 5, 6},
                                     word(0xC000),
                                     word(0xC000),
                                     word(0xC000),
                                     word(0x10000 - 16138),
                                     word(1),
                                     {2, 1, 9, 10}});

// One line whose packet count is 4001h = 16385: 16384 packets that skip nothing and draw nothing,
// then one that skips 3 columns and writes the word 11, 12. Only a decoder that takes bit 14 as
// part of the count gets as far as that last packet.
const Bytes flc_high_count_body = [] {
    Bytes b = cat({word(1), word(0x4001)});
    for (int i = 0; i < 16384; ++i) b.insert(b.end(), {0, 0});
    return cat({b, {3, 1, 11, 12}});
}();

// BYTE_RUN rows wider than the staging buffer: 16 runs of 127 and a 128-byte
// literal that ends 120 bytes past the buffer.
const Bytes byte_run_overlong_body = [] {
    // The leading 0 is the row's packet count. The runs give 16 * 127 = 2032 pixels, and 80h,
    // which is -128 as a signed byte, starts the literal that takes the row to 2160.
    Bytes b = {0};
    for (int i = 0; i < 16; ++i) b.insert(b.end(), {127, uint8_t(i + 1)});
    b.push_back(0x80);
    Bytes lit = counting(128, 100);
    return cat({b, lit});
}();

// Cuts one long run of pixels into screen rows of 320, the way a row wider than the screen runs on
// in video memory: pixel 2039 falls in row 6, column 119. The last row may come out short.
std::map<int, std::vector<uint8_t>> spread_rows(const std::vector<uint8_t>& pixels) {
    std::map<int, std::vector<uint8_t>> rows;
    for (size_t i = 0; i < pixels.size(); ++i) {
        auto& row = rows[int(i / 320)];
        row.push_back(pixels[i]);
    }
    return rows;
}

// The 2032 pixels of the runs and then the first 8 literal bytes, 100 to 107, which fill the 2040
// columns of the frame. The other 120 literal bytes must not show.
std::vector<uint8_t> byte_run_overlong_pixels() {
    std::vector<uint8_t> p;
    for (int i = 0; i < 16; ++i) p.insert(p.end(), 127, uint8_t(i + 1));
    for (int i = 0; p.size() < 2040; ++i) p.push_back(uint8_t(100 + i));
    return p;
}

std::vector<uint8_t> counting_pixels(size_t n, uint8_t first = 0) {
    Bytes b = counting(n, first);
    return std::vector<uint8_t>(b.begin(), b.end());
}

using Rows = std::map<int, std::vector<uint8_t>>;

// The row `end` itself is not included.
Rows uniform_rows(int first, int end, size_t width, uint8_t value) {
    Rows rows;
    for (int y = first; y < end; ++y) rows[y] = std::vector<uint8_t>(width, value);
    return rows;
}

// Each row is three bytes: a packet count, a run length of 2 and the colour. The colour is the row
// number modulo 256, so a row drawn in the wrong place shows up.
Bytes tall_byte_run_body() {
    Bytes b;
    for (int y = 0; y < 300; ++y) b.insert(b.end(), {1, 2, uint8_t(y)});
    return b;
}

// Only the 200 rows that fit the screen are expected, although the case that uses this still wants
// all 300 * 3 = 900 body bytes read.
Rows tall_byte_run_rows() {
    Rows rows;
    for (int y = 0; y < 200; ++y) rows[y] = {uint8_t(y), uint8_t(y)};
    return rows;
}

// In a BYTE_RUN row the first byte is a packet count that the decoder ignores; the row ends when
// its width is reached. A positive count repeats the next byte, and a negative one copies that
// many bytes. The DELTA decoders use the signs the other way round.
std::vector<DrawCase> full_frame_cases() {
    std::vector<DrawCase> c;
    // The count of 99 is ignored. Three 7s, then FCh = -4 copies 1 to 4, then a run of five 9s
    // takes the row to 12 pixels. The frame is 10 wide, so only three of the 9s may show.
    c.push_back({"ByteRunIgnoresCountAndHidesOverrun",
                 decode_byte_run,
                 10,
                 1,
                 {99, 3, 7, 0xFC, 1, 2, 3, 4, 5, 9},
                 0,
                 {{0, {7, 7, 7, 1, 2, 3, 4, 9, 9, 9}}},
                 10});
    // The pair 0, 55 draws nothing, but its value byte must still be taken; otherwise 55 would be
    // read as the next count.
    c.push_back({"ByteRunZeroCountConsumesItsValue",
                 decode_byte_run,
                 10,
                 1,
                 {1, 0, 55, 0xFE, 1, 2, 8, 3},
                 0,
                 {{0, {1, 2, 3, 3, 3, 3, 3, 3, 3, 3}}},
                 8});
    // Row 0 is given six pixels for a width of four. The two extra ones must not shift row 1,
    // which begins with its own count byte and reads 1, 2, 2, 2.
    c.push_back({"ByteRunNextRowStartsAtBufferStart",
                 decode_byte_run,
                 4,
                 2,
                 {0, 6, 5, 0, 0xFF, 1, 3, 2},
                 0,
                 {{0, {5, 5, 5, 5}}, {1, {1, 2, 2, 2}}},
                 8});
    c.push_back({"ByteRunLiteral128",
                 decode_byte_run,
                 128,
                 1,
                 cat({{0, 0x80}, counting(128, 1)}),
                 0,
                 {{0, counting_pixels(128, 1)}},
                 130});
    c.push_back({"ByteRunTallFrameClippedAtTheBottom", decode_byte_run, 2, 300, tall_byte_run_body(), 0,
                 tall_byte_run_rows(), 900});
    c.push_back({"ByteRunRowWiderThanTheBuffer", decode_byte_run, 2040, 1, byte_run_overlong_body, 0,
                 spread_rows(byte_run_overlong_pixels()), int32_t(byte_run_overlong_body.size())});
    // With no rows to draw, not even the first packet count may be read, and the page keeps its
    // background of 6.
    c.push_back({"ByteRunZeroHeight", decode_byte_run, 320, 0, {1, 2, 3}, 6, {}, 0});
    c.push_back({"FliCopyRowByRow",
                 decode_fli_copy,
                 8,
                 3,
                 counting(24, 1),
                 0,
                 {{0, counting_pixels(8, 1)}, {1, counting_pixels(8, 9)}, {2, counting_pixels(8, 17)}},
                 24});
    // The 10 pixels past column 319 go on at the start of row 1, because video memory has no gap
    // between rows.
    c.push_back({"FliCopyWiderThanTheScreenSpillsDown",
                 decode_fli_copy,
                 330,
                 1,
                 counting(330, 1),
                 0,
                 {{0, counting_pixels(320, 1)}, {1, counting_pixels(10, 65)}},
                 330});
    // All 2100 bytes must be read so that the stream stands at the end of the chunk, but only the
    // first 2048 pixels reach the screen.
    c.push_back({"FliCopyWiderThanTheBuffer", decode_fli_copy, 2100, 1, counting(2100, 3), 0,
                 spread_rows(counting_pixels(2048, 3)), 2100});
    c.push_back({"BlackClearsOnlyTheFrameArea", decode_black, 8, 4, {}, 7, uniform_rows(0, 4, 8, 0), 0});
    c.push_back({"BlackClearsTheWholePage", decode_black, 320, 200, {}, 7, uniform_rows(0, 200, 320, 0), 0});
    return c;
}

// A DELTA_FLI body starts with its first row and its number of rows, and each row with a packet
// count byte. A DELTA_FLC body starts with its number of lines, and each line with words whose top
// two bits choose the meaning: 11 skips rows, 10 sets the row's last pixel, anything else is the
// packet count. In both, a positive count copies and a negative one repeats.
std::vector<DrawCase> delta_cases() {
    std::vector<DrawCase> c;
    // Row 1: skip 2 and copy 1, 2, 3 into columns 2 to 4, then skip 1 and repeat 9 three times
    // (FDh = -3) in columns 6 to 8. Row 2 has no packets, yet its count byte is read: 4 + 9 + 1 =
    // 14 bytes.
    c.push_back({"DeltaFliPackets",
                 decode_delta_fli,
                 10,
                 3,
                 cat({word(1), word(2), {2, 2, 3, 1, 2, 3, 1, 0xFD, 9}, {0}}),
                 0,
                 {{1, {0, 0, 1, 2, 3, 0, 9, 9, 9, 0}}},
                 14});
    c.push_back({"DeltaFliRepeat128",
                 decode_delta_fli,
                 320,
                 1,
                 cat({word(0), word(1), {1, 0, 0x80, 7}}),
                 0,
                 {{0, std::vector<uint8_t>(128, 7)}},
                 8});
    // A packet with count 0 draws nothing but still moves the column: 5 from the first packet and
    // 1 from the second put the 4 in column 6.
    c.push_back({"DeltaFliZeroCountStillSkips",
                 decode_delta_fli,
                 10,
                 1,
                 cat({word(0), word(1), {2, 5, 0, 1, 1, 4}}),
                 0,
                 {{0, with(zeros10, {{6, 4}})}},
                 10});
    c.push_back({"DeltaFliNoLines", decode_delta_fli, 10, 10, cat({word(3), word(0), {1, 0, 1, 9}}), 0, {}, 4});
    // Rows 250 and 251 lie below the screen. Their packets must be read to the last byte, or the
    // stream would be left inside the chunk, but nothing of them may be written.
    c.push_back({"DeltaFliBelowTheScreen",
                 decode_delta_fli,
                 10,
                 10,
                 cat({word(250), word(2), {1, 0, 2, 1, 2}, {1, 0, 0xFE, 3}}),
                 0,
                 {},
                 13});
    // FFFEh skips two rows, and 804Dh puts 4Dh in the last column, 8. The packets come after it:
    // the repeat of the word 5, 6 covers columns 6 to 9, so column 8 ends as 5. Column 9 is drawn
    // although the frame is only 9 wide.
    c.push_back({"DeltaFlcSkipLastPixelAndPackets",
                 decode_delta_flc,
                 9,
                 4,
                 cat({word(2), word(0xFFFE), word(0x804D), word(2), {1, 2, 1, 2, 3, 4}, {1, 0xFE, 5, 6}, word(0)}),
                 0,
                 {{2, {0, 1, 2, 3, 4, 0, 5, 6, 5, 6}}},
                 20});
    // The last-pixel word does not finish the line; a packet count, here 0, must still follow it
    // and be read.
    c.push_back({"DeltaFlcLastPixelAlone",
                 decode_delta_flc,
                 9,
                 1,
                 cat({word(1), word(0x8041), word(0)}),
                 0,
                 {{0, with(std::vector<uint8_t>(9, 0), {{8, 0x41}})}},
                 6});
    c.push_back({"DeltaFlcRepeat128Words",
                 decode_delta_flc,
                 320,
                 1,
                 cat({word(1), word(1), {0, 0x80, 7, 8}}),
                 0,
                 {{0, alternating(256, 7, 8)}},
                 8});
    c.push_back({"DeltaFlcZeroCountStillSkips",
                 decode_delta_flc,
                 10,
                 1,
                 cat({word(1), word(2), {5, 0}, {1, 1, 4, 5}}),
                 0,
                 {{0, with(zeros10, {{6, 4}, {7, 5}})}},
                 10});
    // After the line at row 250 the next one is 251. The four skips add 3 * 16384 + 16138 = 65290,
    // which gives 65541, or 5 in 16 bits. The row must be tracked modulo 65536 even while it is
    // off the screen.
    c.push_back({"DeltaFlcRowsBelowAndWrapped",
                 decode_delta_flc,
                 10,
                 10,
                 flc_wrapping_body,
                 0,
                 {{5, {0, 0, 9, 10}}},
                 int32_t(flc_wrapping_body.size())});
    c.push_back({"DeltaFlcWord4001IsAPacketCount",
                 decode_delta_flc,
                 10,
                 1,
                 flc_high_count_body,
                 0,
                 {{0, with(zeros10, {{3, 11}, {4, 12}})}},
                 int32_t(flc_high_count_body.size())});
    c.push_back({"DeltaFlcNoLines", decode_delta_flc, 10, 10, cat({word(0), word(1), {0, 1, 1, 1}}), 0, {}, 2});
    return c;
}

// Rows 0 and 1 hold the real data: 127 + 127 + 66 = 320 pixels, then a run of 16. After that a
// count of FFh is -1, a literal of one byte that is itself FFh, so each missing pair makes one
// pixel of FFh down to the foot of the screen.
Rows byte_run_cut_short_rows() {
    Rows rows = uniform_rows(2, 200, 320, 0xFF);
    std::vector<uint8_t> row0(127, 1);
    row0.insert(row0.end(), 127, 2);
    row0.insert(row0.end(), 66, 3);
    rows[0] = row0;
    rows[1] = std::vector<uint8_t>(16, 4);
    rows[1].resize(320, 0xFF);
    return rows;
}

// Past the end each DELTA_FLI row record is 255 packets of one FFh pixel at
// columns 255, 511, ... (plane 3); the rows wrap round to 0-199, and the
// columns far past the row end land further down or below the page.
Rows delta_fli_cut_short_rows() {
    std::vector<uint8_t> page(320 * 200, 0);
    for (int y = 0; y < 200; ++y) {
        // Skip FFh moves 255 columns and count FFh = -1 repeats one pixel, so each packet advances
        // 256 columns. In row 0 the second packet lands at 511, which is row 1, column 191.
        for (int k = 1; k <= 255; ++k) {
            const uint32_t x = 256 * k - 1;
            const uint32_t offset = (y * 80 + x / 4) & 0xFFFF;
            const uint32_t pos = offset * 4 + (x & 3);
            // Pixels that fall below the visible page are left out of the expectation, which is
            // why the case turns stays_on_page off.
            if (pos < page.size()) page[pos] = 0xFF;
        }
    }
    return spread_rows(page);
}

// Bodies cut off by the end of the file: the missing bytes read FFh.
std::vector<DrawCase> cut_short_cases() {
    std::vector<DrawCase> c;
    c.push_back({"FliCopyCutShort",
                 decode_fli_copy,
                 4,
                 2,
                 {1, 2, 3},
                 0,
                 {{0, {1, 2, 3, 0xFF}}, {1, {0xFF, 0xFF, 0xFF, 0xFF}}},
                 3});
    c.push_back({"ByteRunCutShortFillsTheScreen",
                 decode_byte_run,
                 320,
                 65535,
                 {0, 0x7F, 1, 0x7F, 2, 0x42, 3, 0, 0x10, 4},
                 0,
                 byte_run_cut_short_rows(),
                 10});
    // Four of the five lines are missing. A word of FFFFh is a skip of one row and not a packet
    // count, so the line count alone would not stop the decoder; it has to end by itself with only
    // row 0 drawn.
    c.push_back(
        {"DeltaFlcCutShortEnds", decode_delta_flc, 10, 10, cat({word(5), word(1), {0, 1, 1, 2}}), 0, {{0, {1, 2}}}, 8});
    // The rows run from 300 to 300 + 65534 = 65834, which wraps to 298, so each of the rows 0 to
    // 199 is drawn once on the way.
    c.push_back({"DeltaFliCutShortRowsWrapOntoTheScreen", decode_delta_fli, 10, 10, cat({word(300), word(0xFFFF)}), 0,
                 delta_fli_cut_short_rows(), 4, false});
    return c;
}

std::vector<DrawCase> all_draw_cases() {
    std::vector<DrawCase> all;
    for (auto part : {full_frame_cases(), delta_cases(), cut_short_cases()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

INSTANTIATE_TEST_SUITE_P(Chunks, DrawingDecoder, ::testing::ValuesIn(all_draw_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Palette decoders ----

struct PaletteCase {
    const char* name;
    void (*decoder)();
    Bytes body;
    Lines index_writes;                             // 3C8h writes, in order
    std::map<int, std::array<uint8_t, 3>> entries;  // DAC entries after the chunk
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class PaletteDecoder : public ::testing::TestWithParam<PaletteCase> {};

// Must match the text of the bench's trace lines exactly, with two upper-case hex digits, since
// the lists are compared as strings.
std::string index_line(int index) {
    char line[16];
    std::snprintf(line, sizeof line, "out8 3C8 %02X", index);
    return line;
}

// A packet should set the DAC index once and let the card advance it after every three components.
// The list of index writes proves this: a decoder that set the index for each register would load
// the same colours but add lines.
TEST_P(PaletteDecoder, LoadsTheDacThroughItsOwnIndexAdvance) {
    const PaletteCase& c = GetParam();
    fixture::DecoderBench bench(c.body, 320, 200);
    // A copy taken before the run, to compare the registers that the chunk leaves alone.
    const auto before = bench.machine().vga.dac;
    bench.run(c.decoder);
    Lines index_writes;
    for (const std::string& l : bench.lines)
        if (l.rfind("out8 3C8", 0) == 0) index_writes.push_back(l);
    EXPECT_EQ(index_writes, c.index_writes);
    // Registers the chunk does not name keep what they held.
    for (int entry = 0; entry < 256; ++entry) {
        auto named = c.entries.find(entry);
        EXPECT_EQ(bench.machine().vga.dac[entry], named == c.entries.end() ? before[entry] : named->second)
            << "entry " << entry;
    }
    // The retrace wait comes once, before the first packet.
    size_t first_index = std::find_if(bench.lines.begin(), bench.lines.end(),
                                      [](const std::string& l) { return l.rfind("out8 3C8", 0) == 0; }) -
                         bench.lines.begin();
    size_t retrace_reads = 0;
    for (size_t i = 0; i < bench.lines.size(); ++i) {
        if (bench.lines[i].rfind("in8 3DA", 0) != 0) continue;
        ++retrace_reads;
        // If the chunk has no packets there is no index write and first_index is the number of
        // lines, so this holds for every read, while the wait itself is still expected.
        EXPECT_LT(i, first_index) << bench.lines[i];
    }
    EXPECT_GE(retrace_reads, 1u);
}

// A count of 0 stands for all 256 registers, hence 768 component bytes. The first two colours have
// nonzero components that show the shift by two bits: 4, 8, 12 become 1, 2, 3, and 252, 253, 255
// all become 63.
Bytes full_palette_body() {
    Bytes b = cat({word(1), {0, 0}, {4, 8, 12, 252, 253, 255}});
    b.resize(2 + 2 + 768, 0);
    return b;
}

using Entries = std::map<int, std::array<uint8_t, 3>>;

Entries all_entries(uint8_t value) {
    Entries e;
    for (int i = 0; i < 256; ++i) e[i] = {value, value, value};
    return e;
}

// In the last case the real packet loads register 0. The next skip of 255 goes from 1 to 256,
// which wraps to 0, and loads 0 to 254; the one after starts at 255 + 255 - 256 = 254 (FEh) and
// wraps on from there. The decoder must stop at that point, though the chunk announces 65535
// packets.
std::vector<PaletteCase> palette_cases() {
    std::vector<PaletteCase> c;
    Entries shifted = all_entries(0);
    shifted[0] = {1, 2, 3};
    shifted[1] = {63, 63, 63};
    c.push_back({"Color256AllRegistersShifted", decode_color_256, full_palette_body(), {index_line(0)}, shifted});
    // COLOR_64 does not shift. The DAC keeps six bits of each component, so 64 reads back as 0 and
    // 255 as 63.
    c.push_back({"Color64Unchanged",
                 decode_color_64,
                 cat({word(1), {7, 1, 63, 64, 255}}),
                 {index_line(7)},
                 {{7, {63, 64 & 0x3F, 255 & 0x3F}}}});
    // The first packet loads registers 2 and 3 and leaves the position at 4; the second skips one
    // more and loads 5.
    c.push_back({"SkipsCountFromTheRegisterAfter",
                 decode_color_64,
                 cat({word(2), {2, 2, 1, 1, 1, 2, 2, 2}, {1, 1, 3, 3, 3}}),
                 {index_line(2), index_line(5)},
                 {{2, {1, 1, 1}}, {3, {2, 2, 2}}, {5, {3, 3, 3}}}});
    // After register 250 the position is 251, and a skip of 10 gives 261, which wraps to 5.
    c.push_back({"SkipsWrap",
                 decode_color_256,
                 cat({word(2), {250, 1, 40, 40, 40}, {10, 1, 80, 80, 80}}),
                 {index_line(250), index_line(5)},
                 {{250, {10, 10, 10}}, {5, {20, 20, 20}}}});
    c.push_back({"ThreePackets",
                 decode_color_64,
                 cat({word(3), {0, 1, 1, 1, 1}, {0, 1, 2, 2, 2}, {0, 1, 3, 3, 3}}),
                 {index_line(0), index_line(1), index_line(2)},
                 {{0, {1, 1, 1}}, {1, {2, 2, 2}}, {2, {3, 3, 3}}}});
    c.push_back({"NoPackets", decode_color_256, cat({word(0), {0, 1, 9, 9, 9}}), {}, {}});
    // Past the end every packet is skip 255, count 255, all FFh: two of them
    // reach every register.
    c.push_back({"CutShortEndsWithEveryRegisterWhite",
                 decode_color_256,
                 cat({word(0xFFFF), {0, 1, 4}}),
                 {index_line(0), index_line(0), index_line(0xFE)},
                 all_entries(63)});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Chunks, PaletteDecoder, ::testing::ValuesIn(palette_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The DAC contents cannot show whether the decoder masked the values or the card did, so this test
// looks at the port writes themselves: 40h and FFh go out whole.
TEST(PaletteDecoders, Color64WritesComponentsAsTheyStand) {
    fixture::DecoderBench bench(cat({word(1), {0, 1, 63, 64, 255}}), 320, 200);
    bench.run(decode_color_64);
    auto at = std::find(bench.lines.begin(), bench.lines.end(), "out8 3C8 00");
    ASSERT_NE(at, bench.lines.end());
    // Compares everything up to the end of the trace, so an extra write after the three components
    // would fail too.
    EXPECT_EQ(Lines(at + 1, bench.lines.end()), (Lines{"out8 3C9 3F", "out8 3C9 40", "out8 3C9 FF"}));
}

TEST(PaletteDecoders, NoRetraceWaitWhenTheModeAsksNone) {
    fixture::DecoderBench bench(cat({word(1), {0, 1, 1, 2, 3}}), 320, 200);
    // A global that the decoder reads, set after the bench is built and before the run.
    VideoState.retrace_wait = 0;
    bench.run(decode_color_64);
    for (const std::string& l : bench.lines) EXPECT_NE(l.rfind("in8 3DA", 0), 0u) << l;
}

// ---- Untraced against traced: the decoders' shortcuts change nothing ----

// Untraced, a decoder holds the stream and the rows itself and writes the
// planes and the DAC in runs; traced, every access goes over the bus one at
// a time. Both must leave the PC, the stream and the row writer the same,
// wherever the packets fall: across the buffer's loads, from every plane,
// off the screen, and with the data ending inside a packet.
struct SameCase {
    const char* name;
    void (*decoder)();
    Bytes body;
};

void PrintTo(const SameCase& c, std::ostream* os) { *os << c.name; }

// All that a decoder can leave behind: the video card's state, the last bus access, and the place
// of the stream and the row writer. The defaulted comparison takes in each member, so a new one is
// compared as soon as after() fills it.
struct AfterChunk {
    pc::VgaPlanes planes;
    std::array<std::array<uint8_t, 3>, 256> dac;
    std::array<uint8_t, 3> dac_pending;
    std::array<uint8_t, 8> seq;
    uint8_t seq_index, write_planes, dac_write_index, dac_write_component;
    bool status_read_last;
    pc::Access last_access;
    // Kept as a distance from the start of the buffer, since a bare pointer would say nothing
    // about the position.
    long read_offset;
    uint16_t bytes_left;
    int32_t chunk_left;
    bool data_ended;
    uint16_t row_number, row_address;
    bool operator==(const AfterChunk&) const = default;
};

// Runs one case on a fresh bench and copies the outcome. The stream and the row writer are globals
// that the next bench uses again, so they have to be copied before this returns. The result is on
// the heap because the four planes alone take 256 KiB.
std::unique_ptr<AfterChunk> after(const SameCase& c, bool traced) {
    fixture::DecoderBench bench(c.body, 320, 200);
    // Fills every plane with a pattern that differs by address and plane, so that a byte written
    // to the wrong place, or to the wrong plane, is unlikely to match what was there.
    for (unsigned p = 0; p < 4; ++p)
        for (size_t i = 0; i < 65536; ++i) bench.machine().vga.planes.at(p, i) = uint8_t(i * 7 + p * 61);
    bench.run(c.decoder, traced);
    const pc::Machine& m = bench.machine();
    auto a = std::make_unique<AfterChunk>();
    a->planes = m.vga.planes;
    a->dac = m.vga.dac;
    a->dac_pending = m.vga.dac_pending;
    a->seq = m.vga.seq;
    a->seq_index = m.vga.seq_index;
    a->write_planes = m.vga.write_planes;
    a->dac_write_index = m.vga.dac_write_index;
    a->dac_write_component = m.vga.dac_write_component;
    a->status_read_last = m.vga.status_read_last;
    a->last_access = m.last_access;
    a->read_offset = long(FlicStream.read_pos - FlicStream.buffer);
    a->bytes_left = FlicStream.bytes_left;
    a->chunk_left = FlicStream.chunk_left;
    a->data_ended = FlicStream.data_ended;
    a->row_number = RowWriter.row_number;
    a->row_address = RowWriter.row_address;
    return a;
}

class UntracedDecoder : public ::testing::TestWithParam<SameCase> {};

TEST_P(UntracedDecoder, LeavesEverythingAsTheTracedOneDoes) {
    const auto untraced = after(GetParam(), false);
    const auto traced = after(GetParam(), true);
    // The single checks come first to show which part differs; the planes are compared with
    // EXPECT_TRUE so that a failure does not print them. The last check covers the members not
    // named here.
    EXPECT_TRUE(untraced->planes == traced->planes);
    EXPECT_TRUE(untraced->dac == traced->dac);
    EXPECT_EQ(untraced->seq, traced->seq);
    EXPECT_EQ(untraced->last_access, traced->last_access);
    EXPECT_EQ(untraced->chunk_left, traced->chunk_left);
    EXPECT_EQ(untraced->read_offset, traced->read_offset);
    EXPECT_EQ(untraced->row_number, traced->row_number);
    EXPECT_TRUE(*untraced == *traced);
}

// Packets of every kind with lengths around the plane groups and the
// blocks of sixteen, skips that start them at every plane.
Bytes fli_rows(std::mt19937& r, uint16_t start, uint16_t lines, int packets_per_row) {
    Bytes b = cat({word(start), word(lines)});
    const int lengths[] = {1, 2, 3, 4, 5, 8, 12, 13, 15, 16, 17, 31, 33, 64, 127};
    for (uint16_t y = 0; y < lines; ++y) {
        b.push_back(uint8_t(packets_per_row));
        for (int p = 0; p < packets_per_row; ++p) {
            const int n = lengths[r() % std::size(lengths)];
            b.push_back(uint8_t(r() % 7));
            if (r() % 2) {
                b.insert(b.end(), {uint8_t(-n), uint8_t(r())});
            } else {
                b.push_back(uint8_t(n));
                for (int i = 0; i < n; ++i) b.push_back(uint8_t(r()));
            }
        }
    }
    return b;
}

Bytes flc_rows(std::mt19937& r, uint16_t lines, int packets_per_row) {
    Bytes b = word(lines);
    const int pairs[] = {1, 2, 3, 4, 7, 8, 9, 16, 40, 127};
    for (uint16_t y = 0; y < lines; ++y) {
        if (y % 5 == 3) b = cat({b, word(0xFFFE)});                // two rows skipped
        // The low byte is the colour, here the line number, which fits as long as there are at
        // most 256 lines.
        if (y % 7 == 2) b = cat({b, word(uint16_t(0x8000 | y))});  // the row's last pixel
        b = cat({b, word(uint16_t(packets_per_row))});
        for (int p = 0; p < packets_per_row; ++p) {
            const int n = pairs[r() % std::size(pairs)];
            b.push_back(uint8_t(r() % 5));
            if (r() % 2) {
                b.insert(b.end(), {uint8_t(-n), uint8_t(r()), uint8_t(r())});
            } else {
                b.push_back(uint8_t(n));
                for (int i = 0; i < 2 * n; ++i) b.push_back(uint8_t(r()));
            }
        }
    }
    return b;
}

// Shortens only: without the minimum, a body shorter than `keep` would be padded with zeros.
Bytes cut(Bytes b, size_t keep) {
    b.resize(std::min(b.size(), keep));
    return b;
}

Bytes palette_packets(std::mt19937& r, int packets) {
    Bytes b = word(uint16_t(packets));
    for (int p = 0; p < packets; ++p) {
        // Every third packet, from the first one on, has count 0 and so carries 256 colours; the
        // others carry 1 to 200.
        const int count = p % 3 == 0 ? 0 : int(r() % 200) + 1;
        b.insert(b.end(), {uint8_t(r() % 9), uint8_t(count)});
        for (int i = 0; i < 3 * (count == 0 ? 256 : count); ++i) b.push_back(uint8_t(r()));
    }
    return b;
}

std::vector<SameCase> same_cases() {
    // A fixed seed, and remainders in place of the library's distributions, give the same bodies
    // on each run. The cases share one generator, so a new call placed among them changes the data
    // of those after it.
    std::mt19937 r(16);
    std::vector<SameCase> c;
    const Bytes fli = fli_rows(r, 0, 200, 12);  // several loads of packets
    const Bytes flc = flc_rows(r, 150, 10);
    c.push_back({"DeltaFliAcrossLoads", decode_delta_fli, fli});
    c.push_back({"DeltaFliEndingInsideAPacket", decode_delta_fli, cut(fli, 4096 + 77)});
    c.push_back({"DeltaFliEndingAfterACountByte", decode_delta_fli, cut(fli, 301)});
    c.push_back({"DeltaFliRowsBelowTheScreen", decode_delta_fli, fli_rows(r, 190, 30, 6)});
    // Rows 65530 to 65535 are off the screen, and the remaining 14 wrap to rows 0 to 13.
    c.push_back({"DeltaFliRowsWrappingOntoTheScreen", decode_delta_fli, fli_rows(r, 65530, 20, 6)});
    // Three bytes leave the first row and the low byte of the row count, C8h. The missing high
    // byte reads FFh, so the decoder sees a count of FFC8h and no row data.
    c.push_back({"DeltaFliWithNoDataAtAll", decode_delta_fli, cut(fli, 3)});
    c.push_back({"DeltaFlcAcrossLoads", decode_delta_flc, flc});
    c.push_back({"DeltaFlcEndingInsideAPacket", decode_delta_flc, cut(flc, 2 * 4096 + 5)});
    c.push_back({"DeltaFlcEndingInsideARow", decode_delta_flc, cut(flc, 1000)});
    const Bytes palette = palette_packets(r, 12);
    c.push_back({"Color256AcrossLoads", decode_color_256, palette});
    c.push_back({"Color64AcrossLoads", decode_color_64, palette});
    c.push_back({"Color256EndingInsideAColour", decode_color_256, cut(palette, 4096 + 1)});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Chunks, UntracedDecoder, ::testing::ValuesIn(same_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A whole program: the decoders as the player calls them ----

TEST(DecodersInPlayback, EachFrameShowsItsChunks) {
    flicw::FlicFile file;
    file.header.magic = flicw::flc_magic;
    file.header.width = 8;
    file.header.height = 2;
    // One packet that loads three colours: black, red and green in 8-bit components.
    Bytes palette = cat({word(1), {0, 3}, {0, 0, 0, 252, 0, 0, 0, 252, 0}});
    // Row 0 is a run of eight 1s. Row 1 copies four 2s (FCh = -4) and ends with a run of four 1s.
    Bytes byte_run = {0, 8, 1, 0, 0xFC, 2, 2, 2, 2, 4, 1};
    auto frame = [](std::vector<std::pair<uint16_t, Bytes>> chunks) {
        flicw::Frame f;
        for (auto& [type, body] : chunks) {
            flicw::Chunk c;
            c.type = type;
            c.body = body;
            f.chunks.push_back(c);
        }
        return f;
    };
    file.add_frame(frame({{flicw::chunk_type::color_256, palette}, {flicw::chunk_type::byte_run, byte_run}}));
    // One line with one packet: skip 3, then one word of zeros, which clears columns 3 and 4 of
    // row 0 and leaves the rest of the first frame standing.
    file.add_frame(frame({{flicw::chunk_type::delta_flc, cat({word(1), word(1), {3, 1, 0, 0}})}}));
    // The postage stamp's three bytes must have no effect on the picture.
    file.add_frame(frame({{flicw::chunk_type::black, {}}, {flicw::chunk_type::pstamp, {1, 2, 3}}}));

    std::vector<std::vector<uint8_t>> frames;
    std::vector<pc::Rgb> colour1;
    fixture::RunSetup setup;
    setup.flic = file.bytes();
    setup.record_trace = false;
    setup.on_service = [&](pc::Machine& m, pc::Service s) {
        // The picture is sampled at the keyboard check, which is expected once for each frame; the
        // size check after the run depends on it.
        if (s != pc::Service::keyboard_check) return;
        pc::Picture p;
        pc::render_picture(m, p);
        std::vector<uint8_t> area;
        // Takes three rows although the frame has two, so that drawing below the frame would show
        // up as nonzero pixels.
        for (int y = 0; y < 3; ++y)
            area.insert(area.end(), p.pixels.begin() + y * p.width, p.pixels.begin() + y * p.width + 8);
        frames.push_back(area);
        colour1.push_back(p.palette[1]);
    };
    fixture::RunResult r = fixture::run(setup);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(frames.size(), 3u);
    const std::vector<uint8_t> first = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(frames[0], first);
    std::vector<uint8_t> second = first;
    second[3] = second[4] = 0;
    EXPECT_EQ(frames[1], second);
    EXPECT_EQ(frames[2], std::vector<uint8_t>(24, 0));
    // 252 is loaded as 63, the DAC's full level, which the rendered palette gives as 255.
    EXPECT_EQ(colour1[0], (pc::Rgb{255, 0, 0}));
}

}  // namespace
