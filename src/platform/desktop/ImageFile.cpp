/*
 * Saves RGBA frames as PNG, loads them back and measures how far two of them differ. Writing goes
 * through an SDL surface laid over the image's own pixels, reading is left to decodeImageFile, and
 * the comparison walks both buffers four bytes at a time.
 */
#include "platform/desktop/ImageFile.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdlib>

#include "platform/gl/Texture.h"

namespace platform {

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        error = "empty or inconsistent image";
        return false;
    }
    // The surface borrows the pixels without copying them, so image must stay alive until it is
    // freed. Rows are packed, hence a pitch of width * 4.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool readPng(const std::string& path, RgbaImage& image, std::string& error) {
    return decodeImageFile(path, image.width, image.height, image.pixels, error);
}

ImageDifference compareImages(const RgbaImage& a, const RgbaImage& b, int tolerance) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
    if (!d.sameSize) return d;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(a.pixels[i + c] - b.pixels[i + c]));
        d.maxChannelDelta = std::max(d.maxChannelDelta, worst);
        if (worst > tolerance) {
            if (d.pixelsOver == 0) {
                // i / 4 is the pixel's index: at width 10, i = 92 is pixel 23, so x = 3 and y = 2.
                d.firstX = static_cast<int>((i / 4) % static_cast<size_t>(a.width));
                d.firstY = static_cast<int>((i / 4) / static_cast<size_t>(a.width));
            }
            ++d.pixelsOver;
        }
    }
    return d;
}

}  // namespace platform
