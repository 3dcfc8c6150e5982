#pragma once
// The mapping between the device's frame (pixels, y down, origin top-left)
// and the design canvas (design units, y up, origin lower-left).

#include "engine/Geometry.h"

namespace engine {

enum class ResolutionPolicy {
    // The design canvas covers the whole frame; x and y scale independently.
    EXACT_FIT,
    // The whole canvas is shown at one scale, with bars where the aspect differs.
    SHOW_ALL,
};

class View {
public:
    // Non-positive sizes are refused with a logged line and change nothing.
    void setFrameSize(Size size);
    Size getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }

    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // The part of the design canvas that is on screen.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // Frame pixels to design units and back.
    Vec2 frameToDesign(Vec2 framePoint) const;
    Vec2 designToFrame(Vec2 designPoint) const;
    // Where the canvas lies in the frame, in pixels (SHOW_ALL leaves bars).
    Rect getViewportRect() const;

private:
    void update();

    Size _frameSize{720, 1280};
    Size _designSize{720, 1280};
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

}  // namespace engine
