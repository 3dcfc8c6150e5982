#pragma once
// PNG files of whole frames: writing screenshots and comparing them with
// reference pictures.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, top row first
};

// False with the reason in error when the file cannot be written.
bool writePng(const std::string& path, const RgbaImage& image, std::string& error);
// False with the reason in error when the file cannot be read.
bool readPng(const std::string& path, RgbaImage& image, std::string& error);

struct ImageDifference {
    bool sameSize = false;
    int maxChannelDelta = 0;       // the largest difference of one channel of one pixel
    size_t pixelsOver = 0;         // pixels with a channel differing by more than the tolerance
    int firstX = -1, firstY = -1;  // the first such pixel, row by row
};

// Compares two images channel by channel with a per-channel tolerance.
ImageDifference compareImages(const RgbaImage& a, const RgbaImage& b, int tolerance);

}  // namespace platform
