// A window on an X server whose connection is lost (the server ended, the
// window killed with xkill) cannot go on, and Xlib does not let it try:
// after its IO error handler returns it calls exit(), which would end the
// host with status 1 (the marker's refusal) and the outputs' temporary
// files left. The handler installed here removes them, says why on stderr
// and ends with status 70 (exit_status.h) instead. Nothing is unwound: the
// connection is gone and any further Xlib call would fail the same way.
#pragma once

namespace host {

// Installs the handler when SDL drives the window through X11; elsewhere
// (Wayland, no libX11 at build time) it does nothing.
void watch_x_connection();

}  // namespace host
