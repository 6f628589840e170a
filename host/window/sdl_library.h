// SDL, loaded only when a window is wanted. The program links no SDL: a
// run without a window (--version, --display=none, the outputs) neither
// maps the library nor starts it, and a host without SDL still runs every
// other way. SDL's headers give the types; its functions come from this
// table, filled in from libSDL2-2.0.so.0 by dlopen the first time a window
// is opened.
#pragma once
#include <SDL.h>
#include <string>

namespace host {

// Every SDL function the window uses. SDL_BlitSurface is a macro for
// SDL_UpperBlit.
#define FLICPLAY_SDL_FUNCTIONS(X)     \
    X(SDL_GetError)                   \
    X(SDL_SetHint)                    \
    X(SDL_InitSubSystem)              \
    X(SDL_QuitSubSystem)              \
    X(SDL_CreateWindow)               \
    X(SDL_DestroyWindow)              \
    X(SDL_ShowWindow)                 \
    X(SDL_GetWindowSurface)           \
    X(SDL_UpdateWindowSurfaceRects)   \
    X(SDL_GetWindowSize)              \
    X(SDL_SetWindowSize)              \
    X(SDL_SetWindowPosition)          \
    X(SDL_SetWindowFullscreen)        \
    X(SDL_GetWindowDisplayIndex)      \
    X(SDL_GetDisplayUsableBounds)     \
    X(SDL_PollEvent)                  \
    X(SDL_WaitEventTimeout)           \
    X(SDL_PushEvent)                  \
    X(SDL_GetScancodeFromKey)         \
    X(SDL_CreateRGBSurfaceWithFormat) \
    X(SDL_FreeSurface)                \
    X(SDL_LockSurface)                \
    X(SDL_UnlockSurface)              \
    X(SDL_MapRGB)                     \
    X(SDL_FillRect)                   \
    X(SDL_UpperBlit)                  \
    X(SDL_ConvertPixels)              \
    X(SDL_GetCurrentVideoDriver)      \
    X(SDL_ShowCursor)                 \
    X(SDL_SetWindowTitle)             \
    X(SDL_ShowSimpleMessageBox)

struct SdlLibrary {
#define FLICPLAY_SDL_POINTER(name) decltype(&::name) name = nullptr;
    FLICPLAY_SDL_FUNCTIONS(FLICPLAY_SDL_POINTER)
#undef FLICPLAY_SDL_POINTER
};

// The library's file name, as the dynamic loader looks it up.
inline constexpr const char* sdl_library_name = "libSDL2-2.0.so.0";

// Loads SDL once; later calls give the first call's answer. Null with
// `why` set (the loader's words) when it is not there or lacks a function.
const SdlLibrary* load_sdl(std::string& why);

// The table, once load_sdl succeeded.
const SdlLibrary& sdl();

}  // namespace host
