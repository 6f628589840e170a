// The picture the display shows now: the adapter the last mode change
// addressed, scanned out from its registers and memory.
#include "pc/picture.h"

#include "pc/mono/hercules.h"
#include "pc/mono/hercules_render.h"
#include "pc/vga/picture_vga.h"
#include "pc/vga/vga_text_render.h"

namespace pc {

void render_picture(const Machine& m, Picture& out) {
    if (m.shown == Adapter::mono) {
        render_hercules(m.mono, out);
        return;
    }
    const Vga& v = m.vga;
    if (v.scanout == VgaScanout::text) {
        render_vga_text(v, out);
        return;
    }
    vga_picture_palette(v, out);
    VgaScan scan;
    vga_scan(v, scan);
    switch (v.scanout) {
    case VgaScanout::color256: render_vga_256(v, scan, out); break;
    case VgaScanout::planar16: render_vga_planar16(v, scan, out); break;
    case VgaScanout::cga4: render_vga_cga4(v, scan, out); break;
    default: render_vga_border(v, scan, out); break;
    }
}

double refresh_rate(const Machine& m) {
    if (m.shown == Adapter::mono) return hercules_refresh_rate(m.mono);
    return vga_refresh_rate(m.vga);
}

}  // namespace pc
