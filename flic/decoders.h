// The chunk decoders. Each is entered with the stream at its chunk's body.
#pragma once

void decode_color_256();
void decode_color_64();
void decode_delta_flc();
void decode_delta_fli();
void decode_black();
void decode_byte_run();
void decode_fli_copy();
