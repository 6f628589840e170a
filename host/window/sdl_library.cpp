/*
 * Opens SDL with dlopen and looks up its functions by name, once per process. Both public
 * functions go through one function-local static, so whichever is called first does the loading,
 * and threads arriving meanwhile wait for it.
 */
#include "host/window/sdl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace host {

namespace {

struct Loaded {
    SdlLibrary library;
    bool ok = false;
    std::string why;
};

Loaded& loaded() {
    static Loaded once = [] {
        Loaded l;
        // Kept for the process's life: SDL's threads and atexit handlers
        // may still run from it at the end.
        void* handle = ::dlopen(sdl_library_name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = ::dlerror();
            l.why = error ? error : std::string(sdl_library_name) + " cannot be loaded";
            return l;
        }
// The first name not found ends the loading with `ok` still false, so load_sdl does not hand out a
// half-filled table.
#define FLICPLAY_SDL_RESOLVE(name)                                                \
    l.library.name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name)); \
    if (!l.library.name) {                                                        \
        l.why = std::string(sdl_library_name) + " has no " #name;                 \
        return l;                                                                 \
    }
        FLICPLAY_SDL_FUNCTIONS(FLICPLAY_SDL_RESOLVE)
#undef FLICPLAY_SDL_RESOLVE
        l.ok = true;
        return l;
    }();
    return once;
}

}  // namespace

const SdlLibrary* load_sdl(std::string& why) {
    Loaded& l = loaded();
    if (l.ok) return &l.library;
    why = l.why;
    return nullptr;
}

// Does not look at `ok`: after a failed load the pointers may be null.
const SdlLibrary& sdl() { return loaded().library; }

}  // namespace host
