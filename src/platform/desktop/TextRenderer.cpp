/*
 * Turns strings into textures with SDL_ttf and measures them without drawing. Both paths choose
 * their font through fontFor, so a text is measured in the face it is drawn in. Opened fonts stay
 * cached until clear(), while textures are stored under the full request and age by a counter that
 * trim() advances. A texture pointer handed out therefore holds only until trim() or clear() drops
 * its entry.
 */
#include "platform/desktop/TextRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/BMFont.h"
#include "engine/Log.h"

namespace platform {

// Notes whether this object started SDL_ttf, so that the destructor does not shut down a library
// started elsewhere. If the start fails, font() returns null and nothing is rendered.
TextRenderer::TextRenderer(TextureCache::Resolver resolver) : _resolver(std::move(resolver)) {
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            engine::logError("text: SDL_ttf does not start: %s", TTF_GetError());
            return;
        }
        _ownsTtf = true;
    }
}

TextRenderer::~TextRenderer() {
    // The fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    clear();
    if (_ownsTtf) TTF_Quit();
}

std::string TextRenderer::defaultFontPath() {
    for (const char* path : {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                             "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}) {
        // With an error code, exists() reports a path it cannot read as absent instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return {};
}

// Resolves the name to a path, falls back to the system font when there is no such file, and opens
// each combination of path, size and weight once. The cache owns the result, so callers must not
// close it.
TTF_Font* TextRenderer::font(std::string_view file, int size, bool bold) {
    if (!TTF_WasInit()) return nullptr;
    // A name without an extension ("Arial") is a system font's: the desktop
    // sets it in its own system font, quietly.
    if (file.find('.') == std::string_view::npos) file = {};
    std::string path;
    if (!file.empty()) path = _resolver ? _resolver(file) : std::string(file);
    if (path.empty() || !std::filesystem::exists(path)) {
        // Looking a name up in the map inserts it as false, so the first miss logs and later ones
        // stay silent.
        if (!file.empty() && !_warned[std::string(file)]) {
            _warned[std::string(file)] = true;
            engine::logWarning("font \"%.*s\" is missing; using the system font",
                               static_cast<int>(file.size()), file.data());
        }
        path = defaultFontPath();
    }
    // The key holds the final path, so several missing names share one system font. Weight belongs
    // in it because the style is set on the font object: a shared object would turn regular text
    // bold too.
    auto key = std::make_tuple(path, size, bold);
    if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
    TTF_Font* opened = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), size);
    if (!opened && !_warned[path]) {
        _warned[path] = true;
        engine::logWarning("font \"%s\" cannot be opened: %s", path.c_str(),
                           path.empty() ? "no system font" : TTF_GetError());
    }
    // FreeType thickens the outlines of a regular face: no bold CJK face
    // ships with the game, and a title must not lose its weight when the
    // language switches to Chinese.
    if (opened && bold) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
    // A failed open is not stored, so the next request tries again.
    if (opened) _fonts.emplace(key, opened);
    return opened;
}

// Looks for "Bold" anywhere in the style name, case included, so "Bold Oblique" counts as well. A
// null font or a face without a style name counts as not bold.
bool TextRenderer::isBoldFace(TTF_Font* f) {
    const char* style = f ? TTF_FontFaceStyleName(f) : nullptr;
    return style && std::strstr(style, "Bold") != nullptr;
}

TTF_Font* TextRenderer::fontFor(std::string_view file, int size, std::string_view text) {
    TTF_Font* f = font(file, size);
    if (!f || file.empty()) return f;
    // A Latin font asked to show Chinese (the language switched) would show
    // boxes: the system font, which has both, sets such a text instead.
    for (size_t pos = 0; pos < text.size();) {
        std::uint32_t cp = engine::decodeUtf8(text, pos);
        // ASCII is accepted without a lookup. The first other character the font lacks decides for
        // the whole text, so one label never mixes two faces.
        if (cp < 0x80 || cp == '\n' || TTF_GlyphIsProvided32(f, cp)) continue;
        if (TTF_Font* fallback = font("", size, isBoldFace(f))) return fallback;
        // Without a fallback the asked font is kept, and the search ends because further
        // characters would fare no better.
        break;
    }
    return f;
}

const Texture* TextRenderer::render(std::string_view fontFile, int size, std::string_view text,
                                    int wrapWidth, TextAlign align) {
    if (text.empty() || size <= 0) return nullptr;
    Key key{std::string(fontFile), size, std::string(text), wrapWidth, static_cast<int>(align)};
    // Wrap width and alignment are part of the key, so the same words at two widths are two
    // textures. A hit renews the entry's age.
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.lastUsed = _frame;
        return it->second.texture.get();
    }
    TTF_Font* f = fontFor(fontFile, size, text);
    if (!f) return nullptr;
    // The font object is shared by many texts and remembers its last alignment, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(f, align == TextAlign::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                               : align == TextAlign::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_LEFT);
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string line(text);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(f, line.c_str(), SDL_Color{255, 255, 255, 255},
                                       static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
    if (!rendered) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) return nullptr;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface row may be padded: its pitch can exceed width * 4, while
    // the texture data is packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    // The count is in pixels, not bytes: a 10 by 5 image has 200 bytes and 50 pixels.
    premultiplyAlpha(pixels.data(), pixels.size() / 4);
    auto texture = Texture::fromPixels(rgba->w, rgba->h, pixels.data());
    SDL_FreeSurface(rgba);
    Entry& entry = _texts[key];
    entry.texture = std::move(texture);
    entry.lastUsed = _frame;
    return entry.texture.get();
}

engine::Size TextRenderer::measure(std::string_view fontFile, int size, std::string_view text) {
    if (text.empty() || size <= 0) return {};
    TTF_Font* f = fontFor(fontFile, size, text);
    if (!f) return {};
    int widest = 0, lines = 0;
    size_t start = 0;
    // The comparison includes the end, so a closing newline counts as one more line: "ab\n" gives
    // two.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    return {static_cast<float>(widest), static_cast<float>(lines * TTF_FontLineSkip(f))};
}

// Advances the clock that render() stamps entries with, so ages are counted in calls of this
// method. With 120 frames, an entry last used at 10 goes when the counter reaches 131.
void TextRenderer::trim(int frames) {
    ++_frame;
    for (auto it = _texts.begin(); it != _texts.end();) {
        if (_frame - it->second.lastUsed > static_cast<std::uint64_t>(frames))
            it = _texts.erase(it);
        else
            ++it;
    }
}

// The record of warnings stays, so a font already reported is not reported again.
void TextRenderer::clear() {
    _texts.clear();
    for (auto& [key, f] : _fonts)
        TTF_CloseFont(f);
    _fonts.clear();
}

}  // namespace platform
