/*
 * Keeps the clip settings and passes this node's enter, exit and cleanup calls on to a stencil
 * that has no parent. Entering reaches the stencil after the node itself, leaving reaches it
 * before.
 */
#include "engine/ClippingNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = createAndInit<ClippingNode>();
    c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // Retained before the old one is released, in case the old stencil holds the last other
    // reference to the new one.
    if (stencil) stencil->retain();
    if (_stencil) {
        if (ownsStencilLife() && _stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
    _stencil = stencil;
    // A stencil set while this node runs missed onEnter(), so it is caught up here.
    if (ownsStencilLife() && isRunning() && !_stencil->isRunning()) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // clamp() would let NaN through.
    _alphaThreshold = std::isnan(threshold) ? 1.0f : std::clamp(threshold, 0.0f, 1.0f);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (ownsStencilLife() && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (ownsStencilLife()) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (ownsStencilLife()) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (ownsStencilLife() && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (ownsStencilLife()) _stencil->cleanup();
    Node::cleanup();
}

}  // namespace engine
