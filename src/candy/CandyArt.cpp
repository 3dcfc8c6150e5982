#include "candy/CandyArt.h"

#include <set>
#if __has_include("app/MoveActions.h")
#include "app/MoveActions.h"
#endif
#include <string>

#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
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
    if (engine::SpriteFramePtr frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName)) {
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
    if (engine::SpriteFramePtr frame = engine::SpriteFrameCache::getInstance()->getImageFrame(file)) {
        sprite->setSpriteFrame(frame);
        return true;
    }
    warnMissingOnce("image", file);
    sprite->setSpriteFrame(engine::SpriteFramePtr());
    return false;
}

engine::Sprite* createFrameSprite(std::string_view frameName) {
    return engine::Sprite::createWithSpriteFrameName(frameName);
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
    return dynamic_cast<engine::LoadingBar*>(child) ? child : nullptr;
}

void setBarPercent(engine::Node* bar, float percent) {
    if (auto* b = dynamic_cast<engine::LoadingBar*>(bar)) b->setPercent(percent);
}

float getBarPercent(const engine::Node* bar) {
    auto* b = dynamic_cast<const engine::LoadingBar*>(bar);
    return b ? b->getPercent() : 0.0f;
}

// ---------------------------------------------------------------------------
// Scene files and timelines. Until the engine builds nodes from scene files,
// every file counts as missing: effects are skipped and their call-backs
// still run where the callers wait on them.

engine::Node* loadScene(std::string_view file) {
    warnMissingOnce("scene file", file);
    return nullptr;
}

engine::Action* loadTimeline(std::string_view /*file*/) { return nullptr; }

void timelinePauseAt(engine::Action* /*timeline*/, int /*frame*/) {}

void timelinePlayFromStart(engine::Action* /*timeline*/, bool /*loop*/) {}

void timelinePlay(engine::Action* /*timeline*/, std::string_view /*animation*/, bool /*loop*/) {}

void timelineOnLastFrame(engine::Action* /*timeline*/, std::function<void()> /*call*/) {}

// ---------------------------------------------------------------------------
// Motion

engine::ActionInterval* parabolicArc(float duration, engine::Vec2 from, engine::Vec2 to, float peakY) {
#if __has_include("app/MoveActions.h")
    return ParabolicSpline1To::create(duration, from, to, peakY);
#else
    (void)from;
    (void)peakY;
    return engine::MoveTo::create(duration, to);
#endif
}

}  // namespace candyart
