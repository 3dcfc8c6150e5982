// Images on the desktop: SDL2_image decodes them.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "platform/gl/ImageDecoder.h"

namespace platform {

// Returns the picture as tightly packed rows of four bytes per pixel. On failure it fills error
// and leaves the size and pixels as they were.
bool decodeImageFile(const std::string& path, int& width, int& height,
                     std::vector<std::uint8_t>& rgba, std::string& error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        error = IMG_GetError();
        return false;
    }
    // RGBA32 names a byte order, red first in memory on any processor, so the rows can be copied
    // unchanged.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        error = SDL_GetError();
        return false;
    }
    width = converted->w;
    height = converted->h;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(converted);
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data() + static_cast<size_t>(y) * width * 4,
                    static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch,
                    static_cast<size_t>(width) * 4);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace platform
