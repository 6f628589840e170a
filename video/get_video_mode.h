#pragma once
#include "video/mode_table.h"

// The ModeNumber of the state the display is in. Changes nothing.
ModeNumber get_video_mode();
