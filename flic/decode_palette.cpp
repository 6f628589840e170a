// COLOR_256 and COLOR_64: packets of consecutive DAC registers, written
// straight to the DAC so the change shows at once on what is drawn.
#include "flic/decoder_support.h"
#include "flic/decoders.h"
#include "pc/port_numbers.h"
#include "pc/ports.h"
#include "video/video_state.h"

namespace {

using pc::port::dac_data;
using pc::port::dac_write_index;
using pc::port::input_status_1;
using pc::port::vertical_retrace_bit;

// Past the end of the data every packet is skip 255, count 255, all
// components FFh; two such packets reach all 256 registers, so further ones
// repeat what the DAC already shows.
constexpr int packets_that_matter_after_end = 2;

// `count` components, each fetched and written to the DAC data port: what
// the buffer holds in one run, and past the end of the data one fetch (a
// DOS read that finds nothing) and one write at a time.
void load_components(ChunkAccess& chunk, pc::Machine& m, uint32_t count, uint8_t component_shift) {
    while (count != 0) {
        const uint16_t held = chunk.in.held() != 0 ? chunk.in.held() : chunk.load();
        if (held == 0) {
            pc::out8(m, dac_data, uint8_t(uint8_t(end_of_data) >> component_shift));
            --count;
            continue;
        }
        const uint16_t take = count < held ? uint16_t(count) : held;
        pc::out8_dac_data_run(m, chunk.in.take(take), take, component_shift);
        count -= take;
    }
}

[[gnu::flatten]] void decode_palette(uint8_t component_shift) {
    ChunkAccess chunk;
    uint16_t packets = chunk.fetch_word();
    uint8_t index = 0;
    if (VideoState.retrace_wait) {
        // Loading during retrace keeps the change from tearing across the picture.
        while ((pc::in8(input_status_1) & vertical_retrace_bit) == 0) {}
    }
    pc::Machine& m = pc::machine();
    int packets_after_end = 0;
    for (; packets != 0; --packets) {
        if (chunk.in.exhausted() && ++packets_after_end > packets_that_matter_after_end) return;
        index = uint8_t(index + chunk.fetch_byte());
        uint16_t count = chunk.fetch_byte() & 0xFF;
        if (count == 0) count = 256;
        pc::out8(m, dac_write_index, index);
        load_components(chunk, m, count * 3u, component_shift);
        index = uint8_t(index + count);
    }
}

}  // namespace

void decode_color_256() { decode_palette(2); }  // 8-bit components onto the DAC's 6 bits
void decode_color_64() { decode_palette(0); }
