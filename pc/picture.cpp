// The picture the display shows now: the adapter the last mode change
// addressed, scanned out from its registers and memory.
#include "pc/picture.h"

namespace pc {

void render_picture(const Machine& m, Picture& out) { m.adapters.shown().render(out); }

double refresh_rate(const Machine& m) { return m.adapters.shown().refresh_rate(); }

}  // namespace pc
