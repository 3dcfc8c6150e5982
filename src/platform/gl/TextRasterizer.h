#pragma once
// What the scene renderer asks of a text renderer: labels in TrueType fonts
// as textures, and their sizes for layout. The desktop sets text with
// SDL2_ttf (TextRenderer), the web with FreeType (FreeTypeText); both draw
// white text that the label's colour tints at draw time.

#include <string_view>

#include "engine/Geometry.h"

namespace platform {

struct Texture;

enum class TextAlign { LEFT, CENTER, RIGHT };

class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;

    // The texture showing text in the font at a pixel size; lines break at
    // '\n' and, when wrapWidth > 0, to fit that width. Null for empty text
    // or when no font at all can be opened.
    virtual const Texture* render(std::string_view fontFile, int size, std::string_view text,
                                  int wrapWidth = 0, TextAlign align = TextAlign::LEFT) = 0;
    // The size text takes in the font at a pixel size, without rendering:
    // the widest line by the lines' height. Zero for empty text or no font.
    virtual engine::Size measure(std::string_view fontFile, int size, std::string_view text) = 0;
    // Called once a frame: drops texts not asked for in the last `frames`
    // calls.
    virtual void trim(int frames = 120) = 0;
};

}  // namespace platform
