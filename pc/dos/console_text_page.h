// The text page behind the console: what DOS and the BIOS teletype do to
// it when standard output is the screen. Everything here is the PC's own
// work (DOS, ANSI driver, BIOS), so nothing is traced.
#pragma once
#include <cstdint>
#include "pc/machine.h"

namespace pc {

// The active display page as the BIOS data area describes it.
struct TextPage {
    bool text = false;     // a text mode (00h-03h, 07h): cells can be written
    uint16_t segment = 0;  // B000h for mode 07h, else B800h
    uint16_t offset = 0;   // of the active page (0040:004E)
    int columns = 80;
    int rows = 25;
    uint8_t page = 0;
};

TextPage active_text_page(const Machine&);

struct CursorPosition {
    int row = 0;
    int column = 0;
};

CursorPosition console_cursor(const Machine&);
// Records the cursor in the BIOS data area and moves the hardware cursor
// (CRTC 0Eh/0Fh of the adapter at 0040:0063).
void set_console_cursor(Machine&, CursorPosition);

// One byte as DOS prints it without an ANSI driver: CR, LF (scrolling at
// the bottom), BS, BEL and TAB act; every other byte, ESC included, is
// printed as its glyph at the cursor, which then advances.
void teletype_byte(Machine&, uint8_t byte);

// Fills the whole page with 0720h (space, light grey on black) and homes
// the cursor.
void clear_text_page(Machine&);
// Blanks from the cursor to the end of its line.
void clear_to_end_of_line(Machine&);

}  // namespace pc
