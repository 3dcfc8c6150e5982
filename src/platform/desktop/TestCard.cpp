/*
 * Draws a fixed picture that exercises the render queue: plain, translucent and additive quads,
 * text, a mask and a scissor. box() and text() turn design coordinates into quads, and draw()
 * calls them from back to front. Input moves the touch marker or sets the quit flag. The mask and
 * scissor calls must stay paired and in order, since what is queued between them is what gets
 * clipped.
 */
#include "platform/desktop/TestCard.h"

#include <SDL2/SDL_keycode.h>

#include <cmath>

namespace platform {

void TestCard::handleInput(const InputEvent& event) {
    if (event.kind == InputEvent::TOUCH_BEGAN || event.kind == InputEvent::TOUCH_MOVED)
        _touch = event.location;
    // Parks the marker out of sight: its 80-unit box then spans -140 to -60 on both axes, outside
    // the scissor.
    if (event.kind == InputEvent::TOUCH_ENDED || event.kind == InputEvent::TOUCH_CANCELLED)
        _touch = {-100, -100};
    if (event.kind == InputEvent::KEY_RELEASED && event.key == SDLK_ESCAPE) _quit = true;
}

void TestCard::box(RenderQueue& q, engine::Rect r, engine::Color4B c, BlendMode blend) {
    const engine::Vec2 corners[4] = {
        {r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    // Corners run bottom left, bottom right, top left, top right. The vertical texture coordinate
    // is 1 at the bottom because design y grows upwards while the picture's rows run down.
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    q.addQuad(_textures.white(), corners, uv, c, blend);
}

void TestCard::text(RenderQueue& q, const char* utf8, engine::Vec2 centre, int size,
                    engine::Color4B color) {
    const Texture* t = _text.render("", size, utf8);
    if (!t) return;
    float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    // The text is placed by its centre, so half its size is taken off to reach the lower left
    // corner.
    float x = centre.x - w / 2, y = centre.y - h / 2;
    const engine::Vec2 corners[4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    q.addQuad(t, corners, uv, color);
}

void TestCard::draw(RenderQueue& q) {
    box(q, {0, 0, 720, 1280}, {40, 24, 60, 255});
    // Colour bars
    const engine::Color4B bars[] = {{255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
                                    {0, 255, 0, 255},     {255, 0, 255, 255}, {255, 0, 0, 255},
                                    {0, 0, 255, 255},     {0, 0, 0, 255}};
    for (int i = 0; i < 8; ++i)
        box(q, {i * 90.0f, 1080, 90, 200}, bars[i]);
    // Translucent and additive over a grey ramp
    for (int i = 0; i < 8; ++i) {
        // The steps run from 0 to 7 * 36 = 252, which still fits in a byte.
        auto g = static_cast<std::uint8_t>(i * 36);
        box(q, {i * 90.0f, 900, 90, 150}, {g, g, g, 255});
    }
    box(q, {60, 930, 300, 90}, {255, 80, 80, 128});
    box(q, {360, 930, 300, 90}, {80, 80, 255, 255}, BlendMode::ADDITIVE);
    text(q, "Sugarloom", {360, 820}, 64, {255, 220, 120, 255});
    text(q, "\xe7\xb3\x96\xe6\x9e\x9c\xe6\x97\xb6\xe5\x85\x89", {360, 730}, 56,
         {255, 255, 255, 255});
    // A stencil clip: a 9 x 9 grid of cells shows the moving stripes only
    // inside the cells.
    q.beginMask(1.0f, false);
    // These boxes supply the mask's shape. Cells are 56 wide at a step of 60, leaving gaps of 4,
    // and the modulo leaves out 27 of the 81.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col)
            if ((row + col) % 3 != 0) box(q, {90 + col * 60.0f, 120 + row * 60.0f, 56, 56}, {});
    q.endMask();
    // Wrapping at 120, the distance between stripes, makes the jump back invisible: at _time 3,
    // 180 becomes 60. The loop starts at -1 so a stripe can slide in from the left.
    float shift = std::fmod(_time * 60.0f, 120.0f);
    for (int i = -1; i < 8; ++i)
        box(q, {90 + i * 120.0f + shift, 120, 60, 540}, {255, 160, 40, 255});
    // The mask stays in force until here, after the stripes; popping it earlier would leave them
    // unclipped.
    q.popMask();
    // A scissor: the touch marker is clipped to the lower part of the window.
    q.pushScissor({0, 0, 720, 700});
    box(q, {_touch.x - 40, _touch.y - 40, 80, 80}, {255, 255, 255, 180});
    q.popScissor();
}

}  // namespace platform
