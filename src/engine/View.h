#pragma once
// The mapping between the device's frame (pixels, y down, origin top-left)
// and the design canvas (design units, y up, origin lower-left).

#include <functional>
#include <vector>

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

    // Size listeners: told after the frame size or the design resolution has
    // changed (a phone sets both once at start; a desktop window is resized).
    // Setting the same size again tells no one. One listener per owner:
    // adding again for an owner replaces its listener. A listener may add or
    // remove listeners while it is told: one removed is not told any more,
    // one added is first told on the next change. Nothing here runs in a
    // frame that changes no size.
    void addSizeListener(const void* owner, std::function<void()> listener);
    void removeSizeListener(const void* owner);
    bool hasSizeListener(const void* owner) const;

private:
    void update();
    void notifySizeListeners();

    struct SizeListener {
        const void* owner;
        std::function<void()> listener;
    };

    Size _frameSize{720, 1280};
    Size _designSize{720, 1280};
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    std::vector<SizeListener> _sizeListeners;
};

}  // namespace engine
