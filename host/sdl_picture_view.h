// Draws the PC's picture onto an SDL renderer's whole output: palette
// lookup into a texture, an integer block scale with sharp edges, then the
// smooth stretch to the picture's place in the output.
#pragma once
#include <SDL.h>
#include <cstdint>
#include <vector>
#include "host/sdl_geometry.h"
#include "pc/picture.h"

namespace host {

class SdlPictureView {
public:
    explicit SdlPictureView(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlPictureView();
    SdlPictureView(const SdlPictureView&) = delete;
    SdlPictureView& operator=(const SdlPictureView&) = delete;

    // Clears the output and draws `picture` into it; false when SDL failed.
    bool draw(const pc::Picture& picture, bool crt_aspect);

    // Whether the last draw was of `picture`.
    bool drew(const pc::Picture& picture) const { return have_upload_ && picture == uploaded_; }

private:
    bool upload(const pc::Picture& picture);
    static bool fit_texture(SDL_Renderer* renderer, SDL_Texture*& texture, Size& size, Size wanted, int access);

    SDL_Renderer* renderer_;
    SDL_Texture* source_ = nullptr;   // the picture, one texel a pixel
    SDL_Texture* blocks_ = nullptr;   // the picture at the block scale
    Size source_size_, blocks_size_;
    std::vector<uint32_t> texels_;
    pc::Picture uploaded_;            // what `source_` holds
    bool have_upload_ = false;
};

}  // namespace host
