#pragma once
// Text labels with TrueType fonts, rendered by SDL2_ttf into textures: the
// desktop's TextRasterizer.
//
// Text is drawn white and tinted by the label's colour at draw time, so a
// colour change costs no new texture. A rendered text is kept while it is
// asked for; entries unused for a while are dropped by trim(). A font that
// cannot be opened falls back to the CJK system font (which has Latin too),
// so a label always shows something readable; so does a text with
// characters the font lacks (Chinese in a Latin font); standing in for a
// bold face, the system font is drawn emboldened.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/Geometry.h"
#include "platform/gl/TextRasterizer.h"
#include "platform/gl/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

class TextRenderer : public TextRasterizer {
public:
    // resolver: as for textures (resource name to path).
    explicit TextRenderer(TextureCache::Resolver resolver = {});
    ~TextRenderer() override;
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The font file used when a label names none or names one that fails.
    // By default the first of a few known system CJK fonts that exists.
    static std::string defaultFontPath();

    // The texture showing text in the font at a pixel size; lines break at
    // '\n' and, when wrapWidth > 0, to fit that width. Null for empty text
    // or when no font at all can be opened (logged once).
    const Texture* render(std::string_view fontFile, int size, std::string_view text,
                          int wrapWidth = 0, TextAlign align = TextAlign::LEFT) override;

    // The size text takes in the font at a pixel size, without rendering:
    // the widest line by the lines' height. Zero for empty text or no font.
    engine::Size measure(std::string_view fontFile, int size, std::string_view text) override;

    // Drops texts not asked for in the last `frames` calls of trim().
    void trim(int frames = 120) override;
    size_t cachedTexts() const { return _texts.size(); }
    void clear();

private:
    // bold: the face drawn emboldened (for the system font standing in for
    // a bold face).
    TTF_Font* font(std::string_view file, int size, bool bold = false);
    static bool isBoldFace(TTF_Font* f);
    // The font for a text: the asked one, or the system font when the asked
    // one lacks some of the text's characters (emboldened when the asked
    // face is bold).
    TTF_Font* fontFor(std::string_view file, int size, std::string_view text);

    struct Entry {
        std::unique_ptr<Texture> texture;
        std::uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, std::string, int, int>;

    TextureCache::Resolver _resolver;
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> _fonts;
    std::map<std::string, bool> _warned;
    std::map<Key, Entry> _texts;
    std::uint64_t _frame = 0;
    bool _ownsTtf = false;
};

}  // namespace platform
