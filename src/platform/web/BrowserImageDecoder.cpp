// Images on the web: the browser has decoded every PNG and JPEG of the data
// package while the page loaded (Emscripten's preload plugins keep each as a
// canvas), so "decoding" a file is reading that canvas's pixels.
#include <emscripten.h>

#include <cstdlib>

#include "platform/gl/ImageDecoder.h"

namespace platform {

bool decodeImageFile(const std::string& path, int& width, int& height,
                     std::vector<std::uint8_t>& rgba, std::string& error) {
    int w = 0, h = 0;
    char* pixels = emscripten_get_preloaded_image_data(path.c_str(), &w, &h);
    if (!pixels) {
        error =
            "the browser has no decoded picture of it (not a PNG or JPEG it can read, or "
            "not in the data package)";
        return false;
    }
    // The canvas gives straight (not premultiplied) RGBA, top row first.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels);
    rgba.assign(bytes, bytes + static_cast<size_t>(w) * h * 4);
    std::free(pixels);
    width = w;
    height = h;
    return true;
}

}  // namespace platform
