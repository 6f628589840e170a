// Placeholders until the chunk decoders land; deleted one by one.
#include "flic/decoders.h"

void decode_color_256() {}
void decode_color_64() {}
void decode_delta_flc() {}
void decode_delta_fli() {}
void decode_black() {}
void decode_byte_run() {}
void decode_fli_copy() {}
