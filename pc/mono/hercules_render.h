// The picture of the monochrome adapter, when the display shows it:
// 720x348 graphics from its four interleaved banks, or MDA text of 9x14
// cells, sized by its 6845.
#pragma once
#include "pc/mono/hercules.h"
#include "pc/picture.h"

namespace pc {

// Picture palette: 0 black, 1 normal intensity, 2 high intensity. The
// display disabled (3B8h bit 3 clear) shows black. Blinking is frozen with
// blinking characters and the cursor shown.
void render_hercules(const Hercules&, Picture& out);

}  // namespace pc
