// A private X server (Xvfb) for tests of the window, and what a user does
// to a window there: type keys (through the XTEST extension, as a keyboard
// would), ask it to close (the window manager's WM_DELETE_WINDOW), and
// look at it (the window's pixels as 0xRRGGBB).
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace fixture {

class XvfbServer {
public:
    // Starts Xvfb on a free display with a 24-bit screen of `width` x
    // `height`; check `running()` (false where Xvfb is missing).
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return !name_.empty(); }
    const std::string& name() const { return name_; }  // ":N", for DISPLAY

private:
    int pid_ = -1;
    std::string name_;
};

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // row by row
    bool operator==(const WindowPixels&) const = default;
};

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return display_ != nullptr; }
    // Whether the server has the XTEST extension for typing keys.
    bool can_type() const;

    // Waits for a top-level window whose title begins with `title` to be on
    // screen, at most `limit`; true when there is one (it becomes the one
    // acted on).
    bool wait_for_window(const std::string& title, std::chrono::milliseconds limit);
    // The window's title now.
    std::string title();
    // Gives the window the keyboard and types the key of `keysym` (an X
    // keysym, e.g. XK_p) once: pressed and released.
    void type(unsigned long keysym);
    // Two clicks of the left button in the middle of the window, as fast
    // as a double click.
    void double_click();
    // Whether the mouse cursor shows over the middle of the window (the
    // pointer is moved there): false when the window hides it.
    bool cursor_shown_over_window();
    // What the window manager sends when the user closes the window.
    void request_close();
    std::optional<WindowPixels> pixels();

private:
    void point_at_window();

    ::_XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
};

}  // namespace fixture
