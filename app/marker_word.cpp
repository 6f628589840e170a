// The first word of the marker file and the check of its fifth letter.
#include "app/entry_steps.h"

namespace {
bool skipped_before_word(int c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }
// Only these end the word: 0Bh and 0Ch, skipped before it, belong to it.
bool ends_word(int c) { return c < 0 || c == 0x20 || c == 0x09 || c == 0x0A; }
}  // namespace

void read_marker_word(MarkerFile& file, char (&word)[marker_word_size]) {
    int c = marker_getc(file);
    while (c >= 0 && skipped_before_word(c)) c = marker_getc(file);
    int length = 0;
    for (; !ends_word(c); c = marker_getc(file)) {
        if (length < marker_word_size - 1) word[length++] = char(c);
    }
    for (int i = length; i < marker_word_size; ++i) word[i] = 0;
}

bool marker_word_accepted(const char (&word)[marker_word_size]) {
    // Only the fifth character counts; a shorter word leaves a zero there.
    return word[4] == 'K';
}
