#pragma once
// Where a picture's pixels go: the quads of sprites from atlas frames, of
// bitmap-font text and of bar progress timers, in the node's own space
// (origin at the lower-left of its content box, y up) with texture
// coordinates on the page (0..1, v down). The renderer then only applies
// the node's transform.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/BMFont.h"
#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"

namespace platform {

// corners and uv: bottom-left, bottom-right, top-left, top-right.
struct TexturedQuad {
    engine::Vec2 corners[4];
    engine::Vec2 uv[4];
    int page = 0;  // bitmap fonts: which page image
};

// A frame of a pageWidth x pageHeight page. A trimmed frame covers only its
// trimmed part of the content box (placed by the frame's offset); a rotated
// frame is turned back upright. Flips mirror inside the content box. False
// for an empty frame or page.
bool frameQuad(const engine::SpriteFrame& frame, int pageWidth, int pageHeight, bool flipX,
               bool flipY, TexturedQuad& out);

// A whole image as one quad over size (a sprite from a file).
TexturedQuad imageQuad(engine::Size size, bool flipX = false, bool flipY = false);

enum class TextHAlign { LEFT, CENTER, RIGHT };

// Bitmap-font text laid out in a box: lines break at '\n' and, when
// maxWidth > 0, between words to fit; the block's top line sits at the top
// of `box` height (lines go down from there), and each line is aligned in
// the box width (or, with no width, in the widest line). Glyphs the font
// lacks take no room. pageSizes holds each page's size in pixels; a glyph
// on a page with no size is skipped. Returns the size the text takes.
engine::Size layoutBitmapText(const engine::BMFont& font, std::string_view utf8,
                              const std::vector<engine::Size>& pageSizes, TextHAlign align,
                              float maxWidth, std::vector<TexturedQuad>& out);

// The part of a content box a bar progress timer shows at `percent`
// (0..100): `rate` says which axes shrink (1, 0 = horizontal only), and
// `midpoint` is where the bar grows from (0, 0.5 = from the left edge; 0.5,
// 0.5 = from the centre outwards). The result is a sub-rectangle in 0..1
// of the box, clamped.
engine::Rect barFraction(float percent, engine::Vec2 midpoint, engine::Vec2 rate);

// A quad cut down to a sub-rectangle (0..1 of it, y up) with texture
// coordinates interpolated to match: how a timer's bar or a loading bar
// shows part of its picture.
TexturedQuad cropQuad(const TexturedQuad& quad, const engine::Rect& fraction);

}  // namespace platform
