// --display=window: the PC's screen in an SDL window. The picture is
// presented at the refresh rate the adapter's timing registers give, each
// pixel an integer block, the height stretched to the CRT's 4:3 unless
// square pixels were asked for. Resizable; f, a double click, F11 or
// Alt+Enter switch to full screen (no mouse cursor there) and back. The
// title names the file and where the run is in it.
#pragma once
#include "host/window/sdl_library.h"
#include <memory>
#include <string>
#include "host/outputs/numbered_picture.h"
#include "host/session/display.h"
#include "host/session/run_title.h"
#include "host/window/sdl_geometry.h"
#include "host/window/sdl_picture_view.h"

namespace host {

class SdlWindow final : public Display {
public:
    // Null when no window can be shown here, with `problem` saying why
    // (no display server answers; only a driver that shows nothing).
    static std::unique_ptr<SdlWindow> open(const Options& options, std::string& problem);
    ~SdlWindow() override;

    void show(const pc::Picture& picture) override;
    void pump_input(InputSink& sink) override;
    void wait_until(pc::Machine& m, uint64_t pit_deadline, InputSink& sink) override;
    void rest(int64_t ns) override;
    void save_picture(const pc::Picture& picture) override;
    void describe(const RunState& state) override;

    // The window's inside, in screen pixels (not yet shown: 0 x 0).
    Size size() const;
    // What the window shows, as SDL draws it to the screen.
    SDL_Surface* surface() const { return sdl().SDL_GetWindowSurface(window_); }

private:
    SdlWindow(SDL_Window* window, const Options& options);
    // A click or drag at window pixel (x, y): on the overlay's timeline, a seek.
    void pointer_at(int x, int y, bool pressed, InputSink& sink);
    void present();
    void fit_window_to_picture();
    void handle(const SDL_Event& event, InputSink& sink);
    void toggle_fullscreen();
    void retitle();

    SDL_Window* window_;
    SdlPictureView view_;
    int scale_option_;  // 0: the largest that fits the display
    bool crt_aspect_;
    pc::Picture picture_;
    bool have_picture_ = false;
    bool shown_ = false;
    Size sized_for_;           // the picture size the window last took its size from
    Size asked_size_;          // the size the window was last given here
    bool user_sized_ = false;  // resized by the user: the picture fits the window from then on
    bool fullscreen_ = false;
    bool dragging_ = false;  // the mouse button went down on the timeline
    bool redraw_ = false;    // exposed or resized: present again soon
    double refresh_hz_ = 70.0;
    int64_t next_present_ns_ = 0;
    bool quiet_;
    bool scale_hint_given_ = false;
    NumberedPictures saved_pictures_;
    RunState run_state_;
    std::string title_;  // as the window shows it
    int64_t next_title_ns_ = 0;
};

}  // namespace host
