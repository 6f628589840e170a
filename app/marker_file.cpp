// The marker file as the C runtime's text streams present a DOS file.
#include "app/entry_steps.h"

#include "pc/services.h"

namespace {
constexpr uint8_t access_read_only = 0x00;
constexpr uint8_t carriage_return = 0x0D;
constexpr uint8_t end_of_text = 0x1A;
}  // namespace

bool open_marker_file(MarkerFile& file) {
    file = MarkerFile{};
    pc::DosResult r = pc::dos_open_file(marker_file_name, access_read_only);
    if (r.carry) return false;
    file.handle = r.ax;
    return true;
}

void close_marker_file(MarkerFile& file) { pc::dos_close_file(file.handle); }

int marker_getc(MarkerFile& file) {
    for (;;) {
        if (file.ended) return -1;
        if (file.block_pos == file.block_size) {
            pc::DosResult r = pc::dos_read_file(file.handle, sizeof file.block, file.block);
            // A read error ends the text as the end of the file does.
            if (r.carry || r.ax == 0) {
                file.ended = true;
                return -1;
            }
            file.block_size = r.ax > sizeof file.block ? uint16_t(sizeof file.block) : r.ax;
            file.block_pos = 0;
        }
        const uint8_t c = file.block[file.block_pos++];
        if (c == carriage_return) continue;
        if (c == end_of_text) {
            file.ended = true;
            return -1;
        }
        return c;
    }
}
