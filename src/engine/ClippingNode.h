#pragma once
// ClippingNode: its children are drawn only where the stencil node covers
// (or, inverted, only where it does not). With an alpha threshold below 1,
// only stencil pixels more opaque than the threshold count, so a sprite's
// shape (not its box) is the mask. The renderer does the masking; this node
// holds the stencil and the settings.
//
// The stencil is retained, not made a child. A stencil without a parent is
// drawn in this node's space and runs (its actions move) while this node
// runs. A stencil that already sits elsewhere in the tree (a layer that is
// also drawn, such as the tiles under a board's pieces) keeps its own place
// and life; the renderer uses its world transform.

#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    DrawKind getDrawKind() const override { return DrawKind::CLIPPING; }
    static ClippingNode* create(Node* stencil = nullptr);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil; }
    // Clamped to 0..1; 1 (the default) counts every stencil pixel.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

private:
    bool ownsStencilLife() const { return _stencil && !_stencil->getParent(); }

    Node* _stencil = nullptr;  // retained
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

}  // namespace engine
