/*
 * Wraps one scene node of the map and drives the level buttons and looping decorations found under
 * it. Construction collects both lists once; afterwards the owner sets firstLevel and calls
 * refresh(), which passes numbers on to the buttons and restarts idle decorations. The node and
 * the timelines are reference counted, so what the constructor retains the destructor releases.
 */
#include "meta/BgSegment.h"

#include "engine/Node.h"
#include "engine/SceneLoader.h"
#include "engine/Timeline.h"
#include "meta/LevelSelectScene.h"

BgSegment::BgSegment(int type, engine::Node* pieceNode) : typeIndex(type), node(pieceNode) {
    if (!node) return;
    node->retain();
    engine::Node* container = node->getChildByName("level");
    engine::Node* decorations = node->getChildByName("ani");
    // The editor's container scale belongs to the buttons, not to their
    // places: it moves into the parts of each level node and the container
    // stands at scale 1, so a button is drawn where the layout puts it.
    const float scale = container ? container->getScaleX() : 1.0f;
    if (container) container->setScale(1.0f);
    engine::Node* holder = container ? container : node;
    for (engine::Node* child : holder->getChildren()) {
        // Matters when there is no "level" container: the decorations are then among the children
        // being searched.
        if (child == decorations) continue;
        if (auto button = LevelButton::create(child, scale)) {
            button->setListener([](engine::Ref* sender) {
                // The scene is looked up at the time of the call, so a press does nothing when no
                // scene is set.
                if (LevelSelectScene::_instance) LevelSelectScene::_instance->onSelectLevel(sender);
            });
            buttons.push_back(std::move(button));
        }
    }
    if (decorations) {
        for (engine::Node* child : decorations->getChildren()) {
            engine::Timeline* timeline = engine::SceneLoader::createAttachedTimeline(child);
            // Keeps the timeline alive between runs, since refresh() may start it again later.
            if (timeline) timeline->retain();
            animations.emplace_back(child, timeline);
        }
    }
}

BgSegment::~BgSegment() {
    for (auto& [decoration, timeline] : animations) {
        if (!timeline) continue;
        // Stopping comes before our reference is given up, and the node goes last because the
        // decorations are its children.
        if (decoration) decoration->stopAction(timeline);
        timeline->release();
    }
    if (node) node->release();
}

void BgSegment::refresh(bool force) {
    // With firstLevel 21 the third button gets level 23. A firstLevel of 0 leaves the buttons
    // alone even when forced.
    if (firstLevel > 0 && (force || firstLevel != shownFirstLevel)) {
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->setLevel(firstLevel + static_cast<int>(i));
        shownFirstLevel = firstLevel;
    }
    for (auto& [decoration, timeline] : animations) {
        // A looping timeline counts as a running action, so repeated refreshes do not throw it
        // back to frame 0.
        if (!decoration || !timeline || decoration->getNumberOfRunningActions() > 0) continue;
        decoration->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }
}

float BgSegment::getHeight() const {
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

float BgSegment::getWidth() const {
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

engine::Vec2 BgSegment::getButtonPosition(int index) const {
    // Also covers a null node: no buttons were collected then, so every index is out of range and
    // node is not touched below.
    if (index < 0 || index >= getButtonCount()) return engine::Vec2::ZERO;
    engine::Vec2 at = buttons[static_cast<size_t>(index)]->getNode()->getPosition();
    return {at.x * node->getScaleX(), at.y * node->getScaleY()};
}
