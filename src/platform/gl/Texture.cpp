/*
 * Turns RGBA pixels into GL textures and keeps them for the renderer. A name goes through the
 * resolver, the decoder, a size check and alpha premultiplication before its upload, and the
 * result is stored so that later lookups skip all of that. Textures made elsewhere can be handed
 * over with adopt(). The cache owns every texture it returns; callers hold bare pointers that end
 * with release() or clear(). Creating and deleting textures both need the GL context current.
 */
#include "platform/gl/Texture.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace platform {

namespace {

// Counts up from 1. GL may hand a deleted texture's id out again, so the serial tells apart two
// textures that had the same id.
std::uint64_t nextSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

}  // namespace

Texture::~Texture() {
    if (id && gl().DeleteTextures) gl().DeleteTextures(1, &id);
}

std::unique_ptr<Texture> Texture::fromPixels(int width, int height, const std::uint8_t* rgba) {
    auto texture = std::make_unique<Texture>();
    texture->width = width;
    texture->height = height;
    texture->serial = nextSerial();
    GlApi& g = gl();
    g.GenTextures(1, &texture->id);
    g.BindTexture(GL_TEXTURE_2D, texture->id);
    g.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

// Adding 127 rounds to nearest: colour 3 at alpha 128 gives (384 + 127) / 255 = 2, where plain
// division gives 1. Run it once per image, since a second pass darkens translucent pixels again.
void premultiplyAlpha(std::uint8_t* rgba, size_t pixelCount) {
    for (size_t i = 0; i < pixelCount; ++i, rgba += 4) {
        unsigned a = rgba[3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c)
            rgba[c] = static_cast<std::uint8_t>((rgba[c] * a + 127) / 255);
    }
}

TextureCache::TextureCache(Resolver resolver) : _resolver(std::move(resolver)) {}

int TextureCache::maxTextureSize() {
    if (_maxSize == 0) {
        GLint size = 0;
        if (gl().GetIntegerv) gl().GetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // ES 2 promises at least 64; a context that says nothing gets that.
        _maxSize = size > 0 ? size : 64;
    }
    return _maxSize;
}

const Texture* TextureCache::get(std::string_view name) {
    if (name.empty()) return nullptr;
    if (auto it = _byName.find(name); it != _byName.end()) return it->second.get();
    // A name that failed stays failed until clear(), so it is warned about once and not decoded
    // again on each lookup.
    if (_missing.count(name)) return nullptr;
    std::string path = _resolver ? _resolver(name) : std::string(name);
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error;
    if (path.empty()) {
        engine::logWarning("image \"%.*s\" is missing; drawn as nothing",
                           static_cast<int>(name.size()), name.data());
    } else if (!decodeImageFile(path, width, height, pixels, error)) {
        engine::logWarning("image \"%.*s\" (%s) cannot be read: %s; drawn as nothing",
                           static_cast<int>(name.size()), name.data(), path.c_str(), error.c_str());
    } else if (width > maxTextureSize() || height > maxTextureSize()) {
        engine::logWarning(
            "image \"%.*s\" is %dx%d, more than this GPU takes (%d); drawn as nothing",
            static_cast<int>(name.size()), name.data(), width, height, maxTextureSize());
    } else {
        premultiplyAlpha(pixels.data(), pixels.size() / 4);
        auto texture = Texture::fromPixels(width, height, pixels.data());
        // Taken before the move; the texture keeps its address when ownership passes to the map.
        const Texture* result = texture.get();
        _byName.emplace(std::string(name), std::move(texture));
        return result;
    }
    _missing.emplace(name);
    return nullptr;
}

const Texture* TextureCache::white() {
    if (!_white) {
        const std::uint8_t pixel[4] = {255, 255, 255, 255};
        _white = Texture::fromPixels(1, 1, pixel);
    }
    return _white.get();
}

const Texture* TextureCache::softDot() {
    if (!_dot) {
        constexpr int side = 32;
        std::vector<std::uint8_t> pixels(side * side * 4);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Measured from pixel centres, in -1..1: column 0 gives -0.96875, column 15 gives
                // -0.03125. Alpha falls linearly to 0 at distance 1, so the corners are empty.
                float dx = (x + 0.5f) / side * 2 - 1, dy = (y + 0.5f) / side * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                auto a = static_cast<std::uint8_t>(std::clamp(1.0f - d, 0.0f, 1.0f) * 255.0f);
                std::uint8_t* p = pixels.data() + (y * side + x) * 4;
                p[0] = p[1] = p[2] = p[3] = a;  // premultiplied white
            }
        _dot = Texture::fromPixels(side, side, pixels.data());
    }
    return _dot.get();
}

const Texture* TextureCache::adopt(std::unique_ptr<Texture> texture) {
    const Texture* result = texture.get();
    if (result) _adopted.emplace(result, std::move(texture));
    return result;
}

void TextureCache::release(const Texture* texture) {
    _adopted.erase(texture);
}

// Every pointer handed out earlier dangles after this. Named images load again on demand, and
// missing ones get another try.
void TextureCache::clear() {
    _byName.clear();
    _missing.clear();
    _adopted.clear();
    _white.reset();
    _dot.reset();
}

}  // namespace platform
