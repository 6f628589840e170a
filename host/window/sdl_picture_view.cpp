/*
 * Compares each picture with a copy of the last one drawn and scales again only the band of rows
 * that differs. The scaler writes straight into the surface when its pixel format allows, else
 * into a staging surface that SDL converts while blitting. The copy stands for what the surface
 * shows, so forget() must be called when the surface loses its contents.
 */
#if FLICPLAY_HAVE_SDL2
#include "host/window/sdl_picture_view.h"

#include <cstring>

namespace host {

namespace {

// 32-bit pixels laid out as the scaler writes them (the top byte is
// ignored or alpha).
bool takes_xrgb(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

SdlPictureView::~SdlPictureView() {
    if (staging_) sdl().SDL_FreeSurface(staging_);
}

// Trims equal rows from both ends, so equal rows between two changes stay in: if only rows 10 and
// 50 differ, the result is [10, 51). Both pictures must have the same size, which draw() checks
// first.
void SdlPictureView::changed_rows(const pc::Picture& picture, int& first, int& end) const {
    first = 0;
    end = picture.height;
    // A new palette can recolour pixels whose indices are unchanged, so all rows count.
    if (picture.palette != drawn_.palette) return;
    const size_t width = size_t(picture.width);
    const uint8_t* now = picture.pixels.data();
    const uint8_t* was = drawn_.pixels.data();
    while (first < end && std::memcmp(now + size_t(first) * width, was + size_t(first) * width, width) == 0) ++first;
    while (end > first && std::memcmp(now + size_t(end - 1) * width, was + size_t(end - 1) * width, width) == 0) --end;
}

bool SdlPictureView::scale_into(SDL_Surface* surface, const pc::Picture& picture, int block, const SDL_Rect& target,
                                int first_row, int end_row, PictureScaler::Rows& rows) {
    Size size{target.w, target.h};
    if (takes_xrgb(surface)) {
        if (SDL_MUSTLOCK(surface) && sdl().SDL_LockSurface(surface) != 0) return false;
        // `pitch` is in bytes and a pixel takes 4; the scaler wants its pitch in words, hence the
        // division below.
        auto* origin =
            static_cast<uint8_t*>(surface->pixels) + size_t(target.y) * size_t(surface->pitch) + size_t(target.x) * 4;
        rows = scaler_.scale(picture, block, size, reinterpret_cast<uint32_t*>(origin), surface->pitch / 4, first_row,
                             end_row);
        if (SDL_MUSTLOCK(surface)) sdl().SDL_UnlockSurface(surface);
        return true;
    }
    // Kept between draws and made anew when the target size changes. Only the rows just scaled are
    // copied out of it, so what the others hold does not matter.
    if (!staging_ || staging_->w != size.width || staging_->h != size.height) {
        if (staging_) sdl().SDL_FreeSurface(staging_);
        staging_ = sdl().SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_RGB888);
        if (!staging_) return false;
    }
    rows = scaler_.scale(picture, block, size, static_cast<uint32_t*>(staging_->pixels), staging_->pitch / 4, first_row,
                         end_row);
    SDL_Rect from{0, rows.first, size.width, rows.end - rows.first};
    SDL_Rect to{target.x, target.y + rows.first, size.width, rows.end - rows.first};
    return from.h <= 0 || sdl().SDL_UpperBlit(staging_, &from, surface, &to) == 0;
}

bool SdlPictureView::draw(SDL_Surface* surface, const pc::Picture& picture, bool crt_aspect, SDL_Rect& changed) {
    changed = {0, 0, 0, 0};
    Size output{surface->w, surface->h};
    // A change in any of these can move or resize the target, so old rows cannot be kept.
    const bool whole = !have_drawn_ || output != drawn_output_ || crt_aspect != drawn_aspect_ ||
                       picture.width != drawn_.width || picture.height != drawn_.height;
    int first_row = 0, end_row = picture.height;
    if (!whole) {
        changed_rows(picture, first_row, end_row);
        if (first_row == end_row) return true;
    }
    Placement place = place_picture({picture.width, picture.height}, crt_aspect, output);
    SDL_Rect target{place.target.x, place.target.y, place.target.width, place.target.height};
    const bool valid =
        target.w > 0 && target.h > 0 && picture.pixels.size() == size_t(picture.width) * size_t(picture.height);
    // Blackens the borders too; later partial draws leave them alone.
    if (whole && sdl().SDL_FillRect(surface, nullptr, sdl().SDL_MapRGB(surface->format, 0, 0, 0)) != 0) return false;
    PictureScaler::Rows rows;
    if (valid && !scale_into(surface, picture, place.block, target, first_row, end_row, rows)) return false;
    // Failed draws return before this, so their rows still differ from the copy next time.
    drawn_ = picture;
    drawn_output_ = output;
    drawn_aspect_ = crt_aspect;
    have_drawn_ = true;
    if (whole)
        changed = {0, 0, output.width, output.height};
    else if (rows.end > rows.first)
        changed = {target.x, target.y + rows.first, target.w, rows.end - rows.first};
    return true;
}

}  // namespace host
#endif
