#pragma once
// Image files to pixels: the one part of loading a texture that each
// platform does its own way. The desktop decodes with SDL2_image
// (desktop/SdlImageDecoder.cpp); the web reads the pictures the browser
// decoded while the page loaded (web/BrowserImageDecoder.cpp). A program
// links exactly one of them through the platform_image target.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Decodes an image file (PNG; JPEG too) into straight RGBA, top row first.
// False with the reason in error.
bool decodeImageFile(const std::string& path, int& width, int& height,
                     std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace platform
