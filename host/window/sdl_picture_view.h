// Draws the PC's picture into an SDL surface (the window's own, or any
// other): integer blocks with sharp edges, then the smooth stretch to its
// place in the surface, black around it. Only the rows of the picture that
// changed since the last draw are drawn again, and the draw says which part
// of the surface it changed, so that only that part goes to the screen.
#pragma once
#include "host/window/sdl_library.h"
#include "host/window/picture_scaler.h"
#include "host/window/sdl_geometry.h"
#include "pc/picture.h"

namespace host {

class SdlPictureView {
public:
    SdlPictureView() = default;
    ~SdlPictureView();
    SdlPictureView(const SdlPictureView&) = delete;
    SdlPictureView& operator=(const SdlPictureView&) = delete;

    // Draws `picture` into `surface`; `changed` receives the part of the
    // surface it changed (empty: none). False when SDL failed.
    bool draw(SDL_Surface* surface, const pc::Picture& picture, bool crt_aspect, SDL_Rect& changed);

    // The next draw draws everything: the surface lost what it showed.
    void forget() { have_drawn_ = false; }

    // Whether the last draw was of `picture`.
    bool drew(const pc::Picture& picture) const { return have_drawn_ && picture == drawn_; }

private:
    // Source rows [first, end) that differ from the last draw.
    void changed_rows(const pc::Picture& picture, int& first, int& end) const;
    bool scale_into(SDL_Surface* surface, const pc::Picture& picture, int block, const SDL_Rect& target, int first_row,
                    int end_row, PictureScaler::Rows& rows);

    PictureScaler scaler_;
    SDL_Surface* staging_ = nullptr;  // for surfaces not in 32-bit XRGB
    pc::Picture drawn_;               // what the surface shows
    Size drawn_output_;
    bool drawn_aspect_ = false;
    bool have_drawn_ = false;
};

}  // namespace host
