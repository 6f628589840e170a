// The entry's own steps: the marker file read as DOS text, and the repeat
// count made from its argument.
#pragma once
#include <cstdint>
#include "app/entry.h"  // marker_file_name

// A marker file opened for reading, read through a C runtime style text
// buffer: CR bytes are dropped and 1Ah ends the file.
struct MarkerFile {
    uint16_t handle;
    uint8_t block[512];
    uint16_t block_size;  // bytes the last DOS read brought
    uint16_t block_pos;
    bool ended;  // end of file, 1Ah, or a read error seen
};

bool open_marker_file(MarkerFile& file);   // DOS 3Dh marker_file_name, read only
void close_marker_file(MarkerFile& file);  // DOS 3Eh
int marker_getc(MarkerFile& file);         // next text byte, or -1 at the end

constexpr int marker_word_size = 6;  // 5 characters and a zero byte
// Reads the first word; its first 5 characters go into `word`, zero-ended.
void read_marker_word(MarkerFile& file, char (&word)[marker_word_size]);
bool marker_word_accepted(const char (&word)[marker_word_size]);

// Leading white space, an optional sign, decimal digits, in 16 bits.
int16_t parse_repeat_count(const char* text);
