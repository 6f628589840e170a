/*
 * Converts a palette picture to ARGB texels, uploads them to a texture and copies that to the
 * renderer's output. draw() clears the output, has upload() refresh the texture unless it already
 * holds the same picture, works out the placement, then copies once or, for an uneven stretch,
 * twice by way of a block-scaled texture. Both textures outlive a draw, and fit_texture() remakes
 * one only when its size changes.
 */
#if FLICPLAY_HAVE_SDL2
#include "host/sdl_picture_view.h"

#include <array>

namespace host {

SdlPictureView::~SdlPictureView() {
    if (source_) SDL_DestroyTexture(source_);
    if (blocks_) SDL_DestroyTexture(blocks_);
}

// A failed creation leaves a null texture and an empty size, so the next call tries again.
bool SdlPictureView::fit_texture(SDL_Renderer* renderer, SDL_Texture*& texture, Size& size, Size wanted, int access) {
    if (texture && size == wanted) return true;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, wanted.width, wanted.height);
    size = texture ? wanted : Size{};
    return texture != nullptr;
}

bool SdlPictureView::upload(const pc::Picture& picture) {
    if (have_upload_ && picture == uploaded_) return true;
    Size size{picture.width, picture.height};
    if (!fit_texture(renderer_, source_, source_size_, size, SDL_TEXTUREACCESS_STREAMING)) return false;
    SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
    std::array<uint32_t, 256> colours;
    for (size_t i = 0; i < colours.size(); ++i) {
        const pc::Rgb& c = picture.palette[i];
        // Full alpha on top, then red, green and blue: r=1, g=2, b=3 gives 0xFF010203.
        colours[i] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    texels_.resize(picture.pixels.size());
    for (size_t i = 0; i < texels_.size(); ++i) texels_[i] = colours[picture.pixels[i]];
    // The pitch is in bytes, four per texel: a row of 320 pixels takes 1280.
    if (SDL_UpdateTexture(source_, nullptr, texels_.data(), picture.width * 4) != 0) return false;
    uploaded_ = picture;
    have_upload_ = true;
    return true;
}

bool SdlPictureView::draw(const pc::Picture& picture, bool crt_aspect) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // A picture without area, or whose pixel count disagrees with its size, leaves the output
    // black and counts as drawn.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) {
        return true;
    }
    if (!upload(picture)) return false;

    Size output;
    if (SDL_GetRendererOutputSize(renderer_, &output.width, &output.height) != 0) return false;
    Placement place = place_picture({picture.width, picture.height}, crt_aspect, output);
    SDL_Rect target{place.target.x, place.target.y, place.target.width, place.target.height};
    Size blocks{picture.width * place.block, picture.height * place.block};

    // 320x200 at block 3 gives 960x600: a target of that size is exact, one of 960x720 needs the
    // second step.
    bool exact = blocks.width == target.w && blocks.height == target.h;
    bool staged = !exact && SDL_RenderTargetSupported(renderer_) &&
                  fit_texture(renderer_, blocks_, blocks_size_, blocks, SDL_TEXTUREACCESS_TARGET);
    if (!staged) {
        // Exact multiples need no second step; without render targets the
        // stretch is nearest-pixel straight from the picture.
        return SDL_RenderCopy(renderer_, source_, nullptr, &target) == 0;
    }
    SDL_SetRenderTarget(renderer_, blocks_);
    bool ok = SDL_RenderCopy(renderer_, source_, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetTextureScaleMode(blocks_, SDL_ScaleModeLinear);
    return ok && SDL_RenderCopy(renderer_, blocks_, nullptr, &target) == 0;
}

}  // namespace host
#endif
