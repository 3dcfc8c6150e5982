/*
 * Builds the title layer from a scene file and a skeleton, then turns a tap into a scene change.
 * init() hangs both under one named root node and wires the play button or, lacking it, a listener
 * for taps anywhere. Both ways end in leave(), which asks the stored factory for the next scene
 * and fades to it. The factory sits in one static slot shared by all instances, so setNextScene()
 * has to run before the tap that needs it.
 */
#include "app/StartScene.h"

#include <utility>

#include "app/TambleBridge.h"
#include "dialogs/Util.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/SkeletonAnimation.h"
#include "engine/Timeline.h"
#include "engine/Transition.h"
#include "engine/Widget.h"
#include "meta/SoundManager.h"

namespace {

const char* const kRootName = "StartScene";
const char* const kMascotName = "mascot";
const char* const kPlayName = "btn_play";
constexpr float kMascotX = 360.0f, kMascotY = 640.0f;

// A function-local static is built on first use, so setNextScene() may be called at any point of
// start-up. It begins empty, which leave() tests for.
StartScene::SceneFactory& nextScene() {
    static StartScene::SceneFactory factory;
    return factory;
}

}  // namespace

engine::Scene* StartScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(create());
    return scene;
}

StartScene* StartScene::create() {
    auto* layer = new StartScene();
    layer->init();
    layer->autorelease();
    return layer;
}

void StartScene::setNextScene(SceneFactory factory) {
    nextScene() = std::move(factory);
}

bool StartScene::init() {
    if (!engine::Layer::init()) return false;
    // The scene file and its looping timeline.
    engine::Node* root = engine::SceneLoader::createNode(SCENE_FILE);
    if (!root) {
        engine::logError("title: %s cannot be shown", SCENE_FILE);
        // An empty root keeps the rest of init() working: the mascot still has a parent, and the
        // missing button leads to the tap-anywhere branch.
        root = engine::Node::create();
    }
    // getPlayButton() and getMascot() start their search from this name, so it must be set before
    // the button is looked up below.
    root->setName(kRootName);
    addChild(root);
    if (engine::Timeline* timeline = engine::SceneLoader::createTimeline(SCENE_FILE)) {
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
    }

    // The mascot at the centre, at its own size, the button just above it.
    int mascotZ = 0;
    if (auto* mascot = engine::SkeletonAnimation::createWithFile(SKELETON_FILE, SKELETON_ATLAS)) {
        mascot->setName(kMascotName);
        mascot->setPosition(kMascotX, kMascotY);
        mascot->setAnimation(0, SKELETON_ANIMATION, true);
        root->addChild(mascot);
        mascotZ = mascot->getLocalZOrder();
    }
    engine::Widget* button = getPlayButton();
    if (button) {
        // One above the mascot: 0 gives 1, also when there is no mascot.
        button->setLocalZOrder(mascotZ + 1);
        button->addClickEventListener([this](engine::Ref*) { onPlay(); });
    } else {
        // Without its button the title must still lead on: any tap does.
        engine::logError("title: %s has no \"%s\"; a tap anywhere plays", SCENE_FILE, kPlayName);
        auto* touches = engine::TouchListener::create();
        touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        touches->onTouchEnded = [this](engine::Touch*, engine::Event*) {
            // Once, as with the button.
            engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(
                this);
            leave();
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListener(touches, this);
    }
    return true;
}

engine::Widget* StartScene::getPlayButton() const {
    engine::Node* root = getChildByName(kRootName);
    return root ? root->getChildByName<engine::Widget>(kPlayName) : nullptr;
}

engine::SkeletonAnimation* StartScene::getMascot() const {
    engine::Node* root = getChildByName(kRootName);
    return root ? root->getChildByName<engine::SkeletonAnimation>(kMascotName) : nullptr;
}

void StartScene::onPlay() {
    engine::Widget* button = getPlayButton();
    // The first press is the one: the button answers no more taps, so a
    // second press during the effect cannot queue a second fade.
    if (button) button->setTouchEnabled(false);
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    // The effect calls back later, when this layer may be gone; the weak reference then yields
    // null and nothing happens.
    engine::WeakRef<StartScene> self(this);
    Util::doButtonClick(button, [self] {
        if (StartScene* scene = self.get()) scene->leave();
    });
}

void StartScene::leave() {
    // Null covers both an empty factory and one that fails to make a scene.
    engine::Scene* next = nextScene() ? nextScene()() : nullptr;
    if (!next) {
        engine::logWarning("title: there is no scene to play");
        // Undoes the disabling in onPlay(), so that the button can be pressed again.
        if (engine::Widget* button = getPlayButton()) button->setTouchEnabled(true);
        return;
    }
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(PLAY_FADE, next));
    TambleBridge::showPopWindow();
}
