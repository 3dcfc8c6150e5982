#pragma once
// How the 720 x 1280 design area lies on the window.
//
// The design area is stretched over the whole drawable, x and y each by its
// own factor: no bars and nothing cut off, at the price of distortion on a
// window that is not 9:16 (the game's scaled layouts correct it where it
// matters). Design y grows upwards; window y grows downwards.

#include "engine/Geometry.h"

namespace platform {

// A rectangle of drawable pixels, y up from the bottom row (GL's window
// coordinates).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Viewport {
    engine::Size design{720.0f, 1280.0f};
    // Window in points (where input arrives) and drawable in pixels (where GL
    // draws); they differ on a high-DPI screen.
    int windowWidth = 720;
    int windowHeight = 1280;
    int drawableWidth = 720;
    int drawableHeight = 1280;

    // Drawable pixels per design unit.
    float scaleX() const { return drawableWidth / design.width; }
    float scaleY() const { return drawableHeight / design.height; }

    // A point of the window (points, y down) in design units (y up). Points
    // outside the window map outside the design area; nothing is clamped.
    engine::Vec2 windowToDesign(float x, float y) const;
    // A design point in drawable pixels, y up (GL's window coordinates).
    engine::Vec2 designToDrawable(engine::Vec2 p) const;
    // A design rectangle as a whole-pixel drawable rectangle (for scissors):
    // the smallest one that covers it.
    void designRectToDrawable(const engine::Rect& r, int& x, int& y, int& w, int& h) const;
};

}  // namespace platform
