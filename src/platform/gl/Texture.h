#pragma once
// Textures on the GPU and the cache that loads them by resource name.
//
// Pixels are stored with premultiplied alpha: a picture's edges then blend
// and filter without dark fringes, and one blend function serves sprites,
// text and colour layers alike. A file that is missing or cannot be decoded
// is logged once with its name and yields null, which draws as nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gl/Gl.h"
#include "platform/gl/ImageDecoder.h"

namespace platform {

struct Texture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
    // Unique over the run, never reused: draw lists compare textures by it,
    // so a texture freed and another made at the same address do not look
    // alike.
    std::uint64_t serial = 0;

    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Uploads width x height RGBA pixels that are already premultiplied.
    static std::unique_ptr<Texture> fromPixels(int width, int height, const std::uint8_t* rgba);
};

// Multiplies the colour channels of RGBA pixels by their alpha, in place.
void premultiplyAlpha(std::uint8_t* rgba, size_t pixelCount);

class TextureCache {
public:
    // Turns a resource name into a file path; empty when there is no such
    // file. The default uses the name as a path.
    using Resolver = std::function<std::string(std::string_view)>;

    explicit TextureCache(Resolver resolver = {});

    // The texture of a resource image, loaded on first use; null when
    // missing or unreadable (logged once per name).
    const Texture* get(std::string_view name);
    // A 1 x 1 white texture, for colour layers: they batch with sprites.
    const Texture* white();
    // A soft round white dot, for particle effects that name no picture.
    const Texture* softDot();
    // Textures made from pixels (text); the cache owns them until released.
    const Texture* adopt(std::unique_ptr<Texture> texture);
    void release(const Texture* texture);

    // Drops every texture (the context is going away).
    void clear();
    size_t size() const { return _byName.size() + _adopted.size(); }
    // The largest texture side the context takes.
    int maxTextureSize();

private:
    Resolver _resolver;
    std::map<std::string, std::unique_ptr<Texture>, std::less<>> _byName;
    std::set<std::string, std::less<>> _missing;
    std::map<const Texture*, std::unique_ptr<Texture>> _adopted;
    std::unique_ptr<Texture> _white;
    std::unique_ptr<Texture> _dot;
    int _maxSize = 0;
};

}  // namespace platform
