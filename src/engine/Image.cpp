/*
 * Gets a PNG's dimensions from its first 24 bytes: the name is resolved to a path, the header is
 * checked, and the size is stored only after every check has passed.
 */
#include "engine/Image.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/FileService.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Each byte is widened before its shift, so a top byte of 0x80 or more never lands in a signed
// int's sign bit. Bytes 00 00 01 80 give 256 + 128 = 384.
std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

}  // namespace

bool readImageSize(std::string_view name, Size& size) {
    std::string path = FileService::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        // A string_view need not end in a zero byte, so its length is passed as the precision.
        logWarning("image \"%.*s\": file not found", static_cast<int>(name.size()), name.data());
        return false;
    }
    // Signature (8 bytes), then the IHDR chunk: length, "IHDR", width, height.
    unsigned char head[24] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head), sizeof head);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A file that fails to open or is shorter than 24 bytes gives a short count and is refused
    // here too.
    if (in.gcount() != static_cast<std::streamsize>(sizeof head) ||
        std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        logWarning("image \"%.*s\": not a PNG file", static_cast<int>(name.size()), name.data());
        return false;
    }
    // Signature, chunk length and chunk type take 8 + 4 + 4 bytes, so the width starts at 16.
    std::uint32_t width = bigEndian32(head + 16);
    std::uint32_t height = bigEndian32(head + 20);
    // PNG allows up to 2^31 - 1, but no picture of ours comes near; a zero
    // or absurd size is a damaged header.
    constexpr std::uint32_t kLargest = 1u << 16;
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) {
        logWarning("image \"%.*s\": bad size %ux%u in the PNG header",
                   static_cast<int>(name.size()), name.data(), width, height);
        return false;
    }
    // Both values are at most 65536, which a float holds exactly.
    size = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

}  // namespace engine
