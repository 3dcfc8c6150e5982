#pragma once
// Scenes and layers: full-screen nodes.
//
// A Scene is the root of what is on screen; the Director runs one at a time.
// A Layer groups a screen's content. Both take the visible size as their
// content size when created, and their position places their lower-left
// corner (the anchor, at the centre, is only the centre of scale and
// rotation).

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    Scene() = default;
};

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    Layer() = default;
};

// A layer filled with one colour (its colour and opacity are the node's).
class LayerColor : public Layer {
public:
    DrawKind getDrawKind() const override { return DrawKind::LAYER_COLOR; }
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    using Layer::init;
    bool init(Color4B color, float width, float height);
    Color4B getColor4B() const;
    LayerColor() = default;
};

}  // namespace engine
