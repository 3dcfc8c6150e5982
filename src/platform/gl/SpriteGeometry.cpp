#include "platform/gl/SpriteGeometry.h"

#include <algorithm>

namespace platform {

namespace {

engine::Vec2 lerp(engine::Vec2 a, engine::Vec2 b, float t) {
    return a + (b - a) * t;
}

// A point of the quad at (s, t) in 0..1 of it, y up: bilinear over the corners.
engine::Vec2 inside(const engine::Vec2 c[4], float s, float t) {
    return lerp(lerp(c[0], c[1], s), lerp(c[2], c[3], s), t);
}

}  // namespace

bool frameQuad(const engine::SpriteFrame& frame, int pageWidth, int pageHeight, bool flipX,
               bool flipY, TexturedQuad& out) {
    const engine::Rect& r = frame.rect;
    if (pageWidth <= 0 || pageHeight <= 0 || r.size.width <= 0 || r.size.height <= 0) return false;
    // The trimmed picture upright: a rotated frame lies on its side on the page.
    float w = frame.rotated ? r.size.height : r.size.width;
    float h = frame.rotated ? r.size.width : r.size.height;
    engine::Size box = frame.originalSize;
    if (box.width <= 0 || box.height <= 0) box = {w, h};
    float cx = box.width / 2 + frame.offset.x, cy = box.height / 2 + frame.offset.y;
    float x0 = cx - w / 2, x1 = cx + w / 2, y0 = cy - h / 2, y1 = cy + h / 2;
    if (flipX) {
        x0 = box.width - x0;
        x1 = box.width - x1;
    }
    if (flipY) {
        y0 = box.height - y0;
        y1 = box.height - y1;
    }
    out.corners[0] = {x0, y0};
    out.corners[1] = {x1, y0};
    out.corners[2] = {x0, y1};
    out.corners[3] = {x1, y1};

    float pw = static_cast<float>(pageWidth), ph = static_cast<float>(pageHeight);
    float u0 = r.minX() / pw, u1 = r.maxX() / pw;
    float v0 = r.origin.y / ph, v1 = (r.origin.y + r.size.height) / ph;  // v0 is the top
    if (!frame.rotated) {
        out.uv[0] = {u0, v1};
        out.uv[1] = {u1, v1};
        out.uv[2] = {u0, v0};
        out.uv[3] = {u1, v0};
    } else {
        // Turned 90 degrees clockwise onto the page: the picture's left edge
        // is the rect's top edge, its bottom edge the rect's left edge.
        out.uv[0] = {u0, v0};
        out.uv[1] = {u0, v1};
        out.uv[2] = {u1, v0};
        out.uv[3] = {u1, v1};
    }
    out.page = 0;
    return true;
}

TexturedQuad imageQuad(engine::Size size, bool flipX, bool flipY) {
    TexturedQuad q;
    float x0 = flipX ? size.width : 0, x1 = flipX ? 0 : size.width;
    float y0 = flipY ? size.height : 0, y1 = flipY ? 0 : size.height;
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x0, y1};
    q.corners[3] = {x1, y1};
    q.uv[0] = {0, 1};
    q.uv[1] = {1, 1};
    q.uv[2] = {0, 0};
    q.uv[3] = {1, 0};
    return q;
}

namespace {

struct Line {
    size_t begin, end;  // code point indices into the decoded text
    float width;
};

// Width of cps[begin, end) on one line: advances plus kerning between
// neighbours.
float lineWidth(const engine::BMFont& font, const std::vector<std::uint32_t>& cps, size_t begin,
                size_t end) {
    float width = 0;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) width += font.kerning(cps[i - 1], cps[i]);
        if (const engine::BMGlyph* g = font.glyph(cps[i])) width += g->xAdvance;
    }
    return width;
}

// Breaks decoded text into lines at '\n' and, with a width, at the last
// space that keeps the line inside it; a word wider than the box stays
// whole on its own line rather than being cut.
void breakLines(const engine::BMFont& font, const std::vector<std::uint32_t>& cps, float maxWidth,
                std::vector<Line>& lines) {
    lines.clear();
    size_t hardStart = 0;
    for (size_t hardEnd = 0; hardEnd <= cps.size(); ++hardEnd) {
        if (hardEnd < cps.size() && cps[hardEnd] != '\n') continue;
        size_t start = hardStart, lastSpace = SIZE_MAX;
        for (size_t i = hardStart; i < hardEnd && maxWidth > 0; ++i) {
            if (cps[i] == ' ') {
                lastSpace = i;
                continue;
            }
            if (lastSpace != SIZE_MAX && lastSpace > start &&
                lineWidth(font, cps, start, i + 1) > maxWidth) {
                lines.push_back({start, lastSpace, lineWidth(font, cps, start, lastSpace)});
                start = lastSpace + 1;
                lastSpace = SIZE_MAX;
            }
        }
        lines.push_back({start, hardEnd, lineWidth(font, cps, start, hardEnd)});
        hardStart = hardEnd + 1;
    }
}

}  // namespace

engine::Size layoutBitmapText(const engine::BMFont& font, std::string_view utf8,
                              const std::vector<engine::Size>& pageSizes, TextHAlign align,
                              float maxWidth, std::vector<TexturedQuad>& out) {
    // Every label is laid out again every frame: the scratch keeps its
    // capacity, so a steady frame allocates nothing here. Drawing happens on
    // the main thread only.
    static std::vector<std::uint32_t> cps;
    static std::vector<Line> lines;
    cps.clear();
    for (size_t pos = 0; pos < utf8.size();)
        cps.push_back(engine::decodeUtf8(utf8, pos));
    if (cps.empty()) return {};
    breakLines(font, cps, maxWidth, lines);
    float widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);
    float boxWidth = maxWidth > 0 ? maxWidth : widest;
    float lineHeight = font.lineHeight();
    float height = lineHeight * static_cast<float>(lines.size());
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        float x = 0;
        if (align == TextHAlign::CENTER) x = (boxWidth - line.width) / 2;
        if (align == TextHAlign::RIGHT) x = boxWidth - line.width;
        float top = height - lineHeight * static_cast<float>(n);  // y up
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) x += font.kerning(cps[i - 1], cps[i]);
            const engine::BMGlyph* g = font.glyph(cps[i]);
            if (!g) continue;
            if (g->page >= 0 && static_cast<size_t>(g->page) < pageSizes.size() &&
                g->rect.size.width > 0 && g->rect.size.height > 0) {
                engine::Size page = pageSizes[static_cast<size_t>(g->page)];
                if (page.width > 0 && page.height > 0) {
                    TexturedQuad q;
                    float gx0 = x + g->xOffset, gx1 = gx0 + g->rect.size.width;
                    float gy1 = top - g->yOffset, gy0 = gy1 - g->rect.size.height;
                    q.corners[0] = {gx0, gy0};
                    q.corners[1] = {gx1, gy0};
                    q.corners[2] = {gx0, gy1};
                    q.corners[3] = {gx1, gy1};
                    float u0 = g->rect.minX() / page.width, u1 = g->rect.maxX() / page.width;
                    float v0 = g->rect.minY() / page.height, v1 = g->rect.maxY() / page.height;
                    q.uv[0] = {u0, v1};
                    q.uv[1] = {u1, v1};
                    q.uv[2] = {u0, v0};
                    q.uv[3] = {u1, v0};
                    q.page = g->page;
                    out.push_back(q);
                }
            }
            x += g->xAdvance;
        }
    }
    return {boxWidth, height};
}

engine::Rect barFraction(float percent, engine::Vec2 midpoint, engine::Vec2 rate) {
    float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    auto axis = [&](float mid, float r, float& start, float& length) {
        r = std::clamp(r, 0.0f, 1.0f);
        mid = std::clamp(mid, 0.0f, 1.0f);
        // An axis that does not change shows whole; one that does grows from mid.
        length = 1.0f - r + r * p;
        start = std::clamp(mid - length * mid, 0.0f, 1.0f - length);
    };
    engine::Rect f;
    axis(midpoint.x, rate.x, f.origin.x, f.size.width);
    axis(midpoint.y, rate.y, f.origin.y, f.size.height);
    return f;
}

TexturedQuad cropQuad(const TexturedQuad& quad, const engine::Rect& f) {
    TexturedQuad q;
    q.page = quad.page;
    const float s[4] = {f.minX(), f.maxX(), f.minX(), f.maxX()};
    const float t[4] = {f.minY(), f.minY(), f.maxY(), f.maxY()};
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = inside(quad.corners, s[i], t[i]);
        q.uv[i] = inside(quad.uv, s[i], t[i]);
    }
    return q;
}

}  // namespace platform
