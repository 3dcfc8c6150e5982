#include "candy/CandyArt.h"

#include <set>
#include <string>

#include "app/MoveActions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/SceneLoader.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Timeline.h"
#include "engine/Widgets.h"

namespace candyart {

namespace {
// Pieces change pictures all the time; a missing frame is worth one line per
// name, not one per piece.
void warnMissingOnce(std::string_view what, std::string_view name) {
    static std::set<std::string, std::less<>> reported;
    if (reported.find(name) != reported.end()) return;
    reported.emplace(name);
    engine::logWarning("%.*s \"%.*s\" not found; shown without it", static_cast<int>(what.size()),
                       what.data(), static_cast<int>(name.size()), name.data());
}
}  // namespace

// ---------------------------------------------------------------------------
// Pictures

bool setFrame(engine::Sprite* sprite, std::string_view frameName) {
    if (!sprite) return false;
    // A pooled piece handed out with the picture it already shows.
    if (sprite->hasPicture() && sprite->getResourceName() == frameName) return true;
    if (engine::SpriteFramePtr frame =
            engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName)) {
        sprite->setSpriteFrame(frame);
        return true;
    }
    warnMissingOnce("atlas frame", frameName);
    // A piece reused with another kind must not keep its old picture.
    sprite->setSpriteFrame(engine::SpriteFramePtr());
    return false;
}

bool setImageFile(engine::Sprite* sprite, std::string_view file) {
    if (!sprite) return false;
    if (engine::SpriteFramePtr frame =
            engine::SpriteFrameCache::getInstance()->getImageFrame(file)) {
        sprite->setSpriteFrame(frame);
        return true;
    }
    warnMissingOnce("image", file);
    sprite->setSpriteFrame(engine::SpriteFramePtr());
    return false;
}

engine::Sprite* createFrameSprite(std::string_view frameName) {
    if (engine::SpriteFramePtr frame =
            engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName))
        return engine::Sprite::createWithSpriteFrame(frame);
    // A board draws hundreds of border pieces; one line per missing name.
    warnMissingOnce("atlas frame", frameName);
    return engine::Sprite::create();
}

// ---------------------------------------------------------------------------
// Labels and bars: a scene file may hold a label as a plain bitmap-font
// label or as one of the text widgets; all of them are accepted.

engine::Node* createBitmapLabel(std::string_view font, std::string_view text) {
    return engine::Label::createWithBMFont(font, text, engine::TextHAlignment::CENTER);
}

void setLabelText(engine::Node* label, std::string_view text) {
    if (auto* l = dynamic_cast<engine::Label*>(label))
        l->setString(text);
    else if (auto* t = dynamic_cast<engine::TextBMFont*>(label))
        t->setString(text);
    else if (auto* w = dynamic_cast<engine::Text*>(label))
        w->setString(text);
}

std::string getLabelText(const engine::Node* label) {
    if (auto* l = dynamic_cast<const engine::Label*>(label)) return l->getString();
    if (auto* t = dynamic_cast<const engine::TextBMFont*>(label)) return t->getString();
    if (auto* w = dynamic_cast<const engine::Text*>(label)) return w->getString();
    return {};
}

engine::Node* findLabel(const engine::Node* parent, std::string_view name) {
    engine::Node* child = parent ? parent->getChildByName(name) : nullptr;
    if (dynamic_cast<engine::Label*>(child) || dynamic_cast<engine::TextBMFont*>(child) ||
        dynamic_cast<engine::Text*>(child))
        return child;
    return nullptr;
}

engine::Node* findBar(const engine::Node* parent, std::string_view name) {
    engine::Node* child = parent ? parent->getChildByName(name) : nullptr;
    if (dynamic_cast<engine::LoadingBar*>(child) || dynamic_cast<engine::ProgressTimer*>(child))
        return child;
    return nullptr;
}

void setBarPercent(engine::Node* bar, float percent) {
    if (auto* b = dynamic_cast<engine::LoadingBar*>(bar))
        b->setPercent(percent);
    else if (auto* p = dynamic_cast<engine::ProgressTimer*>(bar))
        p->setPercentage(percent);
}

float getBarPercent(const engine::Node* bar) {
    if (auto* b = dynamic_cast<const engine::LoadingBar*>(bar)) return b->getPercent();
    if (auto* p = dynamic_cast<const engine::ProgressTimer*>(bar)) return p->getPercentage();
    return 0.0f;
}

// ---------------------------------------------------------------------------
// Scene files and timelines

engine::Node* loadScene(std::string_view file) {
    return engine::SceneLoader::createNode(file);
}

engine::Action* loadTimeline(std::string_view file) {
    return engine::SceneLoader::createTimeline(file);
}

namespace {
engine::Timeline* asTimeline(engine::Action* action) {
    return dynamic_cast<engine::Timeline*>(action);
}
}  // namespace

void timelinePauseAt(engine::Action* timeline, int frame) {
    if (auto* t = asTimeline(timeline)) t->gotoFrameAndPause(frame);
}

void timelinePlayFromStart(engine::Action* timeline, bool loop) {
    if (auto* t = asTimeline(timeline)) t->gotoFrameAndPlay(0, loop);
}

bool timelinePlay(engine::Action* timeline, std::string_view animation, bool loop) {
    auto* t = asTimeline(timeline);
    return t && t->play(animation, loop);
}

void timelineBind(engine::Action* timeline, engine::Node* node) {
    auto* t = asTimeline(timeline);
    if (!t || !node || t->getTarget()) return;
    // Started and stopped at once, outside the action manager: the tracks
    // resolve their nodes and let go, and the nodes keep what a handle
    // needs for the rest of their lives.
    t->startWithTarget(node);
    t->stop();
}

void timelineOnLastFrame(engine::Action* timeline, engine::Callback call) {
    if (auto* t = asTimeline(timeline)) t->setLastFrameCallFunc(std::move(call));
}

// ---------------------------------------------------------------------------
// Motion

engine::ActionInterval* parabolicArc(float duration, engine::Vec2 from, engine::Vec2 to,
                                     float peakY) {
    return ParabolicSpline1To::create(duration, from, to, peakY);
}

}  // namespace candyart
