/*
 * Converts window points to design units for input, and design points and rectangles to drawable
 * pixels for GL.
 */
#include "platform/gl/Viewport.h"

#include <algorithm>
#include <cmath>

namespace platform {

engine::Vec2 Viewport::windowToDesign(float x, float y) const {
    float w = static_cast<float>(std::max(windowWidth, 1));
    float h = static_cast<float>(std::max(windowHeight, 1));
    // h - y flips the axis: in a 1280-high window, y = 0 gives design y 1280.
    return {x * design.width / w, (h - y) * design.height / h};
}

engine::Vec2 Viewport::designToDrawable(engine::Vec2 p) const {
    return {p.x * scaleX(), p.y * scaleY()};
}

void Viewport::designRectToDrawable(const engine::Rect& r, int& x, int& y, int& w, int& h) const {
    // A small slack keeps float noise from widening an exact rectangle.
    constexpr float slack = 1e-3f;
    // For example, a left edge computed as 99.9995 becomes 100.0005 and floors to 100, not 99.
    float x0 = std::floor(r.minX() * scaleX() + slack);
    float y0 = std::floor(r.minY() * scaleY() + slack);
    float x1 = std::ceil(r.maxX() * scaleX() - slack);
    float y1 = std::ceil(r.maxY() * scaleY() - slack);
    x = static_cast<int>(x0);
    y = static_cast<int>(y0);
    w = std::max(0, static_cast<int>(x1 - x0));
    h = std::max(0, static_cast<int>(y1 - y0));
}

}  // namespace platform
