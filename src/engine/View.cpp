#include "engine/View.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"

namespace engine {

void View::setFrameSize(Size size) {
    if (!(size.width > 0.0f && size.height > 0.0f)) {
        logWarning("View::setFrameSize: %g x %g refused", static_cast<double>(size.width),
                   static_cast<double>(size.height));
        return;
    }
    if (size.width == _frameSize.width && size.height == _frameSize.height) return;
    _frameSize = size;
    update();
    notifySizeListeners();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (!(width > 0.0f && height > 0.0f)) {
        logWarning("View::setDesignResolutionSize: %g x %g refused", static_cast<double>(width),
                   static_cast<double>(height));
        return;
    }
    bool changed = width != _designSize.width || height != _designSize.height || policy != _policy;
    _designSize = {width, height};
    _policy = policy;
    update();
    if (changed) notifySizeListeners();
}

void View::update() {
    _scaleX = _frameSize.width / _designSize.width;
    _scaleY = _frameSize.height / _designSize.height;
    if (_policy == ResolutionPolicy::SHOW_ALL) _scaleX = _scaleY = std::min(_scaleX, _scaleY);
}

// Size listeners

void View::addSizeListener(const void* owner, std::function<void()> listener) {
    for (SizeListener& l : _sizeListeners) {
        if (l.owner == owner) {
            l.listener = std::move(listener);
            return;
        }
    }
    _sizeListeners.push_back({owner, std::move(listener)});
}

void View::removeSizeListener(const void* owner) {
    std::erase_if(_sizeListeners, [owner](const SizeListener& l) { return l.owner == owner; });
}

bool View::hasSizeListener(const void* owner) const {
    return std::any_of(_sizeListeners.begin(), _sizeListeners.end(),
                       [owner](const SizeListener& l) { return l.owner == owner; });
}

// Walks a copy, so that listeners can come and go while they are told (one
// removed meanwhile is skipped: its owner may be gone). Sizes change on a
// resize, never in a steady frame, so the copy costs nothing there.
void View::notifySizeListeners() {
    std::vector<SizeListener> told = _sizeListeners;
    for (SizeListener& l : told) {
        if (l.listener && hasSizeListener(l.owner)) l.listener();
    }
}

// Both policies show the whole canvas, so all of it is visible.
Size View::getVisibleSize() const {
    return _designSize;
}

Vec2 View::getVisibleOrigin() const {
    return Vec2::ZERO;
}

Rect View::getViewportRect() const {
    float w = _designSize.width * _scaleX;
    float h = _designSize.height * _scaleY;
    return {(_frameSize.width - w) / 2.0f, (_frameSize.height - h) / 2.0f, w, h};
}

Vec2 View::frameToDesign(Vec2 p) const {
    Rect vp = getViewportRect();
    // Frame y runs down from the top edge; design y runs up from the bottom.
    return {(p.x - vp.minX()) / _scaleX, (_frameSize.height - p.y - vp.minY()) / _scaleY};
}

Vec2 View::designToFrame(Vec2 p) const {
    Rect vp = getViewportRect();
    return {p.x * _scaleX + vp.minX(), _frameSize.height - (p.y * _scaleY + vp.minY())};
}

}  // namespace engine
