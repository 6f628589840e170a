// The bundled demo animations, made with our FLIC writer: an FLC with palette
// cycling, a bouncing ball drawn by DELTA_FLC frames, a scene change through
// BLACK and BYTE_RUN, empty frames and a ring frame; and an FLI made of
// COLOR_64, BYTE_RUN and DELTA_FLI frames.
#pragma once
#include "tools/flic_writer.h"

namespace flicw {

Bytes make_demo_flc();
Bytes make_demo_fli();

}  // namespace flicw
