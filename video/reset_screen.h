#pragma once
#include <cstdint>

// After the restore: clears a text screen, through the console or directly.
int16_t reset_screen();
int16_t erase_page();
