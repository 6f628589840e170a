#pragma once
#include <cstdint>

// Plays one FLIC file in the current 256-colour mode. Result 0 played (or not
// a 256-colour mode), 1 file not opened, 2 header unreadable or not a FLIC.
int16_t play_flic(const char* file_name, int16_t repeat_count);
