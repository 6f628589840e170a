// The BIOS and DOS services the program calls, one typed function each,
// named after the service. Each call is reported to the host on entry and
// recorded in the trace with its registers and results.
#pragma once
#include <cstdint>

namespace pc {

// ---- DOS, INT 21h ----
struct DosResult {
    bool carry = false;  // set: ax holds a DOS error code
    uint16_t ax = 0;
};

DosResult dos_open_file(const char* name, uint8_t access);                  // 3Dh
DosResult dos_read_file(uint16_t handle, uint16_t count, uint8_t* buffer);  // 3Fh
struct DosSeekResult {
    bool carry = false;
    uint16_t error = 0;
    uint32_t position = 0;  // DX:AX
};
DosSeekResult dos_move_file_pointer(uint16_t handle, uint8_t method, int32_t offset);  // 42h
DosResult dos_close_file(uint16_t handle);                                             // 3Eh
void dos_display_string(const char* text);        // 09h, ends at '$' (or a zero byte)
[[noreturn]] void dos_terminate(uint8_t status);  // 4Ch

// ---- Video BIOS, INT 10h ----
void video_set_mode(uint8_t al);  // 00h
struct CursorInfo {
    uint8_t row = 0, column = 0;           // DH, DL
    uint8_t start_line = 0, end_line = 0;  // CH, CL
};
CursorInfo video_get_cursor(uint8_t page);  // 03h
struct VideoModeInfo {
    uint8_t mode = 0;     // AL, bit 7 the "memory not cleared" flag
    uint8_t columns = 0;  // AH
    uint8_t page = 0;     // BH
};
VideoModeInfo video_get_mode();                            // 0Fh
void video_set_palette_registers(const uint8_t* table17);  // 10h/02h
void video_toggle_blink(uint8_t bl);                       // 10h/03h

// ---- Keyboard BIOS, INT 16h ----
struct KeyStatus {
    bool available = false;  // ZF clear
    uint16_t key = 0;        // AX: scan code, ASCII
};
uint16_t keyboard_read();    // 00h; 0000h on an empty buffer
KeyStatus keyboard_check();  // 01h

// ---- BIOS time of day, INT 1Ah ----
struct TickCount {
    uint32_t ticks = 0;     // CX:DX
    bool midnight = false;  // AL
};
// 00h. Inline: a frame wait calls it once per tick (pc/bios/tick_read.h).
inline TickCount timer_get_ticks();

}  // namespace pc

#include "pc/bios/tick_read.h"
