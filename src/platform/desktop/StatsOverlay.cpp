/*
 * Wraps another FrameClient, passing calls through and drawing one line of figures above its
 * picture. F3 toggles the line in handleInput(), advance() rebuilds it about once a second from
 * how far the loop's counters have moved, and draw() lays it over the client's quads. Without a
 * loop set, the line stays at its placeholder.
 */
#include "platform/desktop/StatsOverlay.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cstdio>

#include "platform/desktop/FrameLoop.h"

namespace platform {

StatsOverlay::StatsOverlay(FrameClient& client, TextureCache& textures, TextRenderer& text)
    : _client(client), _textures(textures), _text(text) {}

void StatsOverlay::viewportChanged(const Viewport& viewport) {
    _viewport = viewport;
    _client.viewportChanged(viewport);
}

void StatsOverlay::handleInput(const InputEvent& event) {
    // The release is swallowed along with the press, so the client does not see half of a key
    // stroke.
    if (event.key == SDLK_F3 &&
        (event.kind == InputEvent::KEY_PRESSED || event.kind == InputEvent::KEY_RELEASED)) {
        if (event.kind == InputEvent::KEY_PRESSED) {
            _shown = !_shown;
            _line = _shown ? "..." : "";
            _clock = 0;
            if (_loop) {
                // Taking the counters now makes the first figures cover the time since the line
                // was shown, not since the loop began.
                _framesAtStart = _loop->stats().frames;
                _renderedAtStart = _loop->stats().rendered;
            }
        }
        return;
    }
    _client.handleInput(event);
}

void StatsOverlay::advance(float dt) {
    _client.advance(dt);
    if (!_shown || !_loop) return;
    _clock += dt;
    if (_clock < 1.0f) return;
    const LoopStats& s = _loop->stats();
    // With 60 frames and 15 of them rendered over 1.0 second, the line says 60 fps and 25% drawn.
    // The rate is divided by the real elapsed time, which may run a little past a second.
    std::uint64_t frames = s.frames - _framesAtStart, drawn = s.rendered - _renderedAtStart;
    char text[160];
    std::snprintf(text, sizeof text, "%.0f fps  %zu draw calls  %zu quads  %.0f%% drawn",
                  static_cast<double>(frames) / _clock, s.lastDrawCalls, s.lastQuads,
                  frames ? 100.0 * static_cast<double>(drawn) / static_cast<double>(frames) : 0.0);
    _line = text;
    _clock = 0;
    _framesAtStart = s.frames;
    _renderedAtStart = s.rendered;
}

void StatsOverlay::draw(RenderQueue& queue) {
    _client.draw(queue);
    if (!_shown || _line.empty()) return;
    // Set at a fixed size in screen pixels, on a dark strip, in design units.
    float kx = std::max(0.05f, _viewport.scaleX()), ky = std::max(0.05f, _viewport.scaleY());
    const Texture* t = _text.render("", 14, _line);
    if (!t) return;
    // Dividing by the scale cancels the window's scaling: a picture 28 pixels high at scale 2
    // takes 14 design units.
    float w = static_cast<float>(t->width) / kx, h = static_cast<float>(t->height) / ky;
    float top = _viewport.design.height, pad = 4 / ky;
    const engine::Vec2 uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    // pad is four screen pixels in vertical units; the factor ky / kx turns it into the same four
    // pixels horizontally.
    const engine::Vec2 strip[4] = {{0, top - h - 2 * pad},
                                   {w + 2 * pad * ky / kx, top - h - 2 * pad},
                                   {0, top},
                                   {w + 2 * pad * ky / kx, top}};
    queue.addQuad(_textures.white(), strip, uv, {0, 0, 0, 170});
    float x = pad * ky / kx, y = top - h - pad;
    const engine::Vec2 corners[4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    queue.addQuad(t, corners, uv, {255, 255, 120, 255});
}

}  // namespace platform
