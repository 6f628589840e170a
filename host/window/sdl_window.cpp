#if FLICPLAY_HAVE_SDL2
#include "host/window/sdl_window.h"

#include "host/session/run_overlay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/platform/posix_time.h"
#include "host/window/sdl_keys.h"
#include "host/window/x_connection_watch.h"
#include "pc/host_link.h"
#include "pc/clock/tick_clock.h"

namespace host {

namespace {

// A GPU shows up as a device node. Without one, SDL's framebuffer would go
// through an OpenGL texture drawn in software (llvmpipe), at many times the
// cost of handing the window system the pixels.
bool gpu_present() {
    std::error_code ec;
    for (const char* node : {"/dev/dri", "/dev/nvidia0"}) {
        if (std::filesystem::exists(node, ec)) return true;
    }
    return false;
}

bool is_ctrl_c(const SDL_Keysym& key) { return key.sym == SDLK_c && (key.mod & KMOD_CTRL); }

// The drivers that put a window in front of the user. SDL's offscreen and
// dummy drivers also "open" a window, one that nobody ever sees: taken
// only when the user names one in SDL_VIDEODRIVER.
bool shows_on_a_screen(const char* driver) {
    const std::string name = driver ? driver : "";
    return name == "x11" || name == "wayland";
}

std::string displays_named() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        if (!named.empty()) named += ", ";
        named += std::string(variable) + "=" + value;
    }
    return named;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, std::string& problem) {
    std::string why;
    if (!load_sdl(why)) {
        problem = "SDL is missing (" + why + ")";
        return nullptr;
    }
    // Ctrl+C in the starting terminal is the session's to count.
    sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool user_chose_driver = chosen && *chosen;
    // Only the window systems named in the environment are tried: a
    // display server that does not answer is then said at once, without
    // SDL probing others (and without their complaints on stderr).
    if (!user_chose_driver) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* x11 = std::getenv("DISPLAY");
        std::string drivers;
        if (wayland && *wayland) drivers = "wayland";
        if (x11 && *x11) drivers += drivers.empty() ? "x11" : ",x11";
        if (!drivers.empty()) sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        problem = user_chose_driver
                      ? std::string("SDL's video driver ") + chosen + " did not start (" + sdl().SDL_GetError() + ")"
                      : "the display server (" + displays_named() + ") does not answer";
        return nullptr;
    }
    if (!user_chose_driver && !shows_on_a_screen(sdl().SDL_GetCurrentVideoDriver())) {
        problem = "the display server (" + displays_named() + ") does not answer; SDL offered only its " +
                  sdl().SDL_GetCurrentVideoDriver() + " driver, which shows nothing";
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!gpu_present()) sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = sdl().SDL_CreateWindow("flicplay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window || !sdl().SDL_GetWindowSurface(window)) {
        problem = std::string("the display server did not give one (") + sdl().SDL_GetError() + ")";
        if (window) sdl().SDL_DestroyWindow(window);
        sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    watch_x_connection();
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, options));
}

SdlWindow::SdlWindow(SDL_Window* window, const Options& options)
    : window_(window), scale_option_(options.scale), crt_aspect_(!options.square_pixels), quiet_(options.quiet) {}

SdlWindow::~SdlWindow() {
    sdl().SDL_DestroyWindow(window_);
    sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlWindow::size() const {
    if (!shown_) return {};
    Size s;
    sdl().SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

void SdlWindow::fit_window_to_picture() {
    Size picture{picture_.width, picture_.height};
    if (shown_ && (user_sized_ || fullscreen_ || picture == sized_for_)) return;
    SDL_Rect usable{0, 0, 640, 480};
    int display = std::max(0, sdl().SDL_GetWindowDisplayIndex(window_));
    sdl().SDL_GetDisplayUsableBounds(display, &usable);
    const int fits = largest_scale(picture, crt_aspect_, {usable.w, usable.h});
    int scale = scale_option_ > 0 ? scale_option_ : fits;
    if (scale > fits) {
        // A window larger than the screen would hide part of the picture.
        if (!quiet_ && !scale_hint_given_) {
            std::fprintf(stderr, "flicplay: --scale=%d does not fit the screen (%dx%d): the picture is shown at %d\n",
                         scale, usable.w, usable.h, fits);
        }
        scale_hint_given_ = true;
        scale = fits;
    }
    asked_size_ = shown_size(picture, scale, crt_aspect_);
    sized_for_ = picture;
    sdl().SDL_SetWindowSize(window_, asked_size_.width, asked_size_.height);
    if (!shown_) {
        sdl().SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        sdl().SDL_ShowWindow(window_);
        shown_ = true;
    }
}

void SdlWindow::present() {
    // The window keeps what it shows; the same picture again is no news.
    if (!have_picture_ || (!redraw_ && view_.drew(picture_))) return;
    fit_window_to_picture();
    // Asked for after the resize: a new size makes a new surface.
    SDL_Surface* surface = sdl().SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (redraw_) view_.forget();
    redraw_ = false;
    SDL_Rect changed;
    if (view_.draw(surface, picture_, crt_aspect_, changed) && changed.w > 0 && changed.h > 0) {
        sdl().SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    }
}

void SdlWindow::show(const pc::Picture& picture) {
    picture_ = picture;
    have_picture_ = true;
    // Frame ends may come faster than the screen refreshes; those between
    // two refreshes are never seen on a monitor either.
    int64_t now = monotonic_ns();
    if (now >= next_present_ns_) {
        present();
        next_present_ns_ = now + int64_t(1e9 / refresh_hz_);
    }
}

void SdlWindow::handle(const SDL_Event& event, InputSink& sink) {
    switch (event.type) {
    case SDL_QUIT:  // the window closed
        sink.quit_requested();
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL counts on past two while the clicks come quickly: every
        // second one completes a double click. A press on the overlay's
        // timeline seeks there (and a drag from it follows).
        if (event.button.button != SDL_BUTTON_LEFT) break;
        pointer_at(event.button.x, event.button.y, true, sink);
        if (!dragging_ && event.button.clicks >= 2 && event.button.clicks % 2 == 0) toggle_fullscreen();
        break;
    case SDL_KEYDOWN:
        if (is_fullscreen_toggle(event.key.keysym)) {
            if (!event.key.repeat) toggle_fullscreen();
        } else if (is_ctrl_c(event.key.keysym)) {
            if (!event.key.repeat) sink.quit_requested();
        } else if (auto key = bios_key_for_sdl(event.key.keysym)) {
            sink.key_typed(*key);
        }
        break;
    case SDL_MOUSEMOTION:
        if (dragging_ && (event.motion.state & SDL_BUTTON_LMASK))
            pointer_at(event.motion.x, event.motion.y, false, sink);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) dragging_ = false;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_RESIZED:
            if (!fullscreen_ && Size{event.window.data1, event.window.data2} != asked_size_) user_sized_ = true;
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED: redraw_ = true; break;
        default: break;
        }
        break;
    default: break;
    }
}

void SdlWindow::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    sdl().SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A pointer over the whole screen would stand in the picture.
    sdl().SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
    redraw_ = true;
}

void SdlWindow::describe(const RunState& state) {
    run_state_ = state;
    retitle();
}

void SdlWindow::retitle() {
    // A title that changed at every frame would keep the window manager
    // busy redrawing the title bar: a few times a second is enough to read.
    constexpr int64_t title_period_ns = 250'000'000;
    const int64_t now = monotonic_ns();
    if (now < next_title_ns_) return;
    std::string title = window_title(run_state_);
    if (title == title_) return;
    title_ = std::move(title);
    sdl().SDL_SetWindowTitle(window_, title_.c_str());
    next_title_ns_ = now + title_period_ns;
}

void SdlWindow::save_picture(const pc::Picture& picture) {
    std::fprintf(stderr, "flicplay: %s\n", saved_pictures_.save(picture).c_str());
}

void SdlWindow::pump_input(InputSink& sink) {
    SDL_Event event;
    while (sdl().SDL_PollEvent(&event)) handle(event, sink);
    if (redraw_) present();
    retitle();  // a change held back by the rate
}

void SdlWindow::pointer_at(int x, int y, bool pressed, InputSink& sink) {
    SDL_Surface* surface = sdl().SDL_GetWindowSurface(window_);
    if (!surface || !have_picture_ || picture_.height <= 0) return;
    const Placement place = place_picture({picture_.width, picture_.height}, crt_aspect_, {surface->w, surface->h});
    const Rect& t = place.target;
    if (t.width <= 1 || t.height <= 0) return;
    const int row = int((int64_t(y) - t.y) * picture_.height / t.height);
    // A drag that began on the bar follows the pointer anywhere across.
    if (pressed) dragging_ = x >= t.x && x < t.x + t.width && on_timeline(row, picture_.height);
    if (!dragging_) return;
    sink.timeline_clicked(double(x - t.x) / double(t.width - 1));
}

void SdlWindow::wait_until(pc::Machine& m, uint64_t pit_deadline, InputSink& sink) {
    double hz = pc::refresh_rate(m);
    refresh_hz_ = hz >= 10 && hz <= 240 ? hz : 70.0;
    int64_t period = int64_t(1e9 / refresh_hz_);
    // The program changes nothing while it waits: one picture serves the
    // whole wait.
    pc::render_picture(m, picture_);
    decorate(picture_);
    have_picture_ = true;
    while (true) {
        int64_t now = monotonic_ns();
        if (now >= next_present_ns_) {
            present();
            next_present_ns_ += period;
            if (next_present_ns_ <= now) next_present_ns_ = now + period;
        }
        pump_input(sink);
        if (sink.hold_requested()) return;
        // Host time, which runs slower or faster than PC time at another speed.
        std::optional<int64_t> until = pc::host_ns_until(m, pit_deadline);
        // The last moments are the PC's to sleep exactly.
        if (!until || *until < 1000000) return;
        // A wait for events may wake late: its share ends that much before.
        const int64_t left = *until - 1000000;
        // Once the picture is up only an event (which ends the nap) or the
        // deadline needs the host again.
        bool shown = !redraw_ && view_.drew(picture_);
        int64_t nap = shown ? left : std::min(left, next_present_ns_ - monotonic_ns());
        if (nap <= 0) continue;
        if (nap >= 1000000)
            sdl().SDL_WaitEventTimeout(nullptr, int(nap / 1000000));
        else
            std::this_thread::sleep_for(std::chrono::nanoseconds(nap));
    }
}

void SdlWindow::rest(int64_t ns) { sdl().SDL_WaitEventTimeout(nullptr, int(std::max<int64_t>(ns / 1000000, 1))); }

}  // namespace host

#if defined(__SANITIZE_ADDRESS__)
// SDL keeps the screen saver off through D-Bus, whose library holds on to
// its buffers until dbus_shutdown(), which this SDL never calls: not a leak
// of ours, so the leak checker of sanitized builds leaves it out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
#endif
