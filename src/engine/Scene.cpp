/*
 * Sets up full-screen nodes and colour layers; creation goes through createAndInit, which
 * autoreleases the node. Scene and Layer share one sizing helper, and LayerColor runs it too
 * before putting its own size over the result.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

namespace {
void fillScreen(Node* node) {
    node->setIgnoreAnchorPointForPosition(true);
    node->setAnchorPoint({0.5f, 0.5f});
    // The Director may not exist yet; 720 by 1280 then stands in for the visible size.
    Director* director = Director::peekInstance();
    node->setContentSize(director ? director->getVisibleSize() : Size(720, 1280));
}
}  // namespace

Scene* Scene::create() {
    return createAndInit<Scene>();
}

bool Scene::init() {
    fillScreen(this);
    return true;
}

Layer* Layer::create() {
    return createAndInit<Layer>();
}

bool Layer::init() {
    fillScreen(this);
    return true;
}

LayerColor* LayerColor::create(Color4B color) {
    Director* director = Director::peekInstance();
    Size size = director ? director->getVisibleSize() : Size(720, 1280);
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    return createAndInit<LayerColor>(color, width, height);
}

bool LayerColor::init(Color4B color, float width, float height) {
    Layer::init();
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    // Alpha is kept as the node's opacity, so a later setOpacity() also changes what getColor4B()
    // returns.
    setOpacity(color.a);
    return true;
}

Color4B LayerColor::getColor4B() const {
    return {getColor().r, getColor().g, getColor().b, getOpacity()};
}

}  // namespace engine
