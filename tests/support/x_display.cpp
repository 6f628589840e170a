/*
 * Starts an Xvfb process, learns its display number through a pipe, and acts as a second X client
 * that finds a window, sends it input and reads it back. The server has to be running before a
 * client connects to its name, and it must outlive that client. wait_for_window picks the window
 * that typing, clicking, closing and pixel reads then work on; until it succeeds they do nothing
 * or return an empty result. Input and close requests end with XSync, so the server has processed
 * them on return, though the window's program may not have reacted yet.
 */
#include "support/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

namespace fixture {

namespace {

// The window's title (WM_NAME) as its bytes, Latin-1 (STRING) or UTF-8
// (UTF8_STRING): XFetchName reads only the first, and a window may set the
// second (SDL's message box does).
std::string window_title(Display* display, Window window) {
    // The title's bytes belong to Xlib until XFree. Only 8-bit properties are copied, by length
    // and not up to a null byte; another format gives an empty title.
    XTextProperty property;
    if (!XGetWMName(display, window, &property) || !property.value) return "";
    std::string title;
    if (property.format == 8) title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return title;
}

// Xvfb reports the display number it chose on this descriptor.
constexpr int display_fd = 3;

// Collects the digits up to the newline: the bytes "99\n" give "99". End of file before the
// newline, or the time limit, gives nullopt.
std::optional<std::string> read_display_number(int fd, std::chrono::milliseconds limit) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    // Without O_NONBLOCK, read would block on a silent server and the time limit would never be
    // checked.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < end) {
        char c;
        ssize_t n = read(fd, &c, 1);
        if (n == 1) {
            if (c == '\n') return text;
            text += c;
        } else if (n == 0) {
            return std::nullopt;  // Xvfb ended
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return std::nullopt;
}

}  // namespace

// On failure name_ stays empty, which is how running() tells. A display number of 99 becomes the
// name ":99".
XvfbServer::XvfbServer(int width, int height) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    pid_ = fork();
    if (pid_ == 0) {
        close(pipe_fds[0]);
        // The copy made by dup2 stays open across exec, so Xvfb inherits it as the descriptor
        // named after -displayfd.
        dup2(pipe_fds[1], display_fd);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit leaves without running the parent's exit handlers or
        // flushing its copied stdio buffers; the pipe closes and the parent's read sees end of
        // file.
        _exit(127);
    }
    // The parent must drop its own write end, or end of file would never arrive when the child
    // dies.
    close(pipe_fds[1]);
    if (pid_ > 0) {
        if (auto number = read_display_number(pipe_fds[0], std::chrono::seconds(20))) name_ = ":" + *number;
    }
    close(pipe_fds[0]);
}

XvfbServer::~XvfbServer() {
    // The guard matters: kill with pid -1 signals every process it may, and with 0 the whole
    // process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status;
    // Reaps the child so that no zombie stays; a wait interrupted by a signal is started again.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
}

XClient::XClient(const std::string& display) { display_ = XOpenDisplay(display.c_str()); }

XClient::~XClient() {
    if (display_) XCloseDisplay(display_);
}

bool XClient::can_type() const {
    int event, error, major, minor;
    return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

bool XClient::wait_for_window(const std::string& title, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (display_ && std::chrono::steady_clock::now() < end) {
        Window root_return, parent;
        Window* children = nullptr;
        unsigned count = 0;
        // Only direct children of the root are looked at, so a window nested inside another is not
        // found.
        if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && window_ == 0; ++i) {
                XWindowAttributes attributes;
                // rfind from position 0 is a prefix test: "Demo" accepts "Demo 2" but not "My
                // Demo". An empty title accepts any viewable window.
                if (window_title(display_, children[i]).rfind(title, 0) == 0 &&
                    XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable) {
                    window_ = children[i];
                }
            }
            if (children) XFree(children);
        }
        if (window_) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

void XClient::type(unsigned long keysym) {
    if (!display_ || !window_) return;
    // With no window manager the keyboard goes where the server is told.
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    KeyCode code = XKeysymToKeycode(display_, keysym);
    // A symbol on a key's shifted level ('<' on the comma key) is typed
    // with Shift held, as a user types it.
    const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != keysym;
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    // Shift goes down before the key and up after it, so that both key events carry the modifier
    // and no Shift stays held for the next call.
    if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XSync(display_, False);
}

std::string XClient::title() {
    if (!display_ || !window_) return {};
    return window_title(display_, window_);
}

// Callers check display_ and window_ first; this does not.
void XClient::point_at_window() {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window_, &attributes)) return;
    Window child;
    int x = 0, y = 0;
    // XTEST wants root coordinates. A 640x400 window with its origin at (10, 20) has its centre
    // (320, 200) moved to (330, 220).
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), attributes.width / 2, attributes.height / 2,
                          &x, &y, &child);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

bool XClient::cursor_shown_over_window() {
    if (!display_ || !window_) return false;
    point_at_window();
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (!image) return false;
    bool shown = false;
    // ARGB in the low 32 bits of each entry: any pixel not transparent.
    for (size_t i = 0; i < size_t(image->width) * image->height && !shown; ++i) shown = (image->pixels[i] >> 24) != 0;
    XFree(image);
    return shown;
}

void XClient::double_click() {
    if (!display_ || !window_) return;
    point_at_window();
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    }
    XSync(display_, False);
}

void XClient::request_close() {
    if (!display_ || !window_) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which decides itself whether to close.
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XSync(display_, False);
}

std::optional<WindowPixels> XClient::pixels() {
    if (!display_ || !window_) return std::nullopt;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, window_, &attributes)) return std::nullopt;
    // X requires the window to be viewable and wholly on the screen for this request.
    XImage* image =
        XGetImage(display_, window_, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    WindowPixels out;
    out.width = attributes.width;
    out.height = attributes.height;
    out.rgb.reserve(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // A 24-bit TrueColor visual: red, green, blue in the masks' places.
            out.rgb.push_back(uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return out;
}

}  // namespace fixture
