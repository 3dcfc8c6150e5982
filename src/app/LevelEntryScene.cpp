#include "app/LevelEntryScene.h"

#include "app/TambleBridge.h"
#include "candy/CandyArt.h"
#include "dialogs/LevelStartDialog.h"
#include "dialogs/NoCoinsDialog.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Transition.h"
#include "level/LevelManager.h"
#include "meta/GameData.h"

namespace {
constexpr int Z_DIALOG = 4;
}

LevelEntryScene* LevelEntryScene::create(int number) {
    auto* scene = new LevelEntryScene();
    if (!scene->initWithLevel(number)) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool LevelEntryScene::initWithLevel(int number) {
    if (!engine::Scene::init()) return false;
    if (!LevelManager::getInstance()->setCurrentLevel(number)) {
        engine::logError("play: level %d cannot be played", number);
        return false;
    }
    // The play screen's background, the rest of its file unused.
    if (engine::Node* root = candyart::loadScene(GamePlayScene::SCENE_FILE)) {
        if (engine::Node* bg = root->getChildByName("bg")) {
            bg->retain();
            bg->removeFromParent(false);
            addChild(bg, 0);
            bg->release();
        }
    }
    GamePlayScene::setLevelMap(this);
    _pending = number;
    return true;
}

LevelEntryScene::~LevelEntryScene() {
    if (GamePlayScene::getLevelMap() == this) GamePlayScene::setLevelMap(nullptr);
}

void LevelEntryScene::onEnter() {
    engine::Scene::onEnter();
    // The start dialog opens when this screen is on top: at the start and
    // when the play scene has gone. A plain way back points to no level:
    // the level played last opens again, as the map would show it.
    if (_pending <= 0 && !getStartDialog()) _pending = _number;
    if (_pending > 0) {
        const int number = _pending;
        _pending = 0;
        onSelectLevelIndex(number);
    }
}

void LevelEntryScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    if (_listening) return;
    _listening = true;
    // With the start dialog closed the screen is bare: a tap or a key
    // brings it back (an open dialog takes both first).
    engine::WeakRef<LevelEntryScene> self(this);
    auto reopen = [self] {
        LevelEntryScene* scene = self.get();
        if (scene && scene->_number > 0 && !scene->getStartDialog())
            scene->onSelectLevelIndex(scene->_number);
    };
    auto* touches = engine::TouchListener::create();
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    touches->onTouchEnded = [reopen](engine::Touch*, engine::Event*) { reopen(); };
    auto* keys = engine::KeyListener::create();
    // The back key on the bare screen leaves the game, as on the map: the
    // host asks first (the exit alert).
    keys->onKeyReleased = [reopen](engine::KeyCode key, engine::Event*) {
        if (engine::isBackKey(key))
            TambleBridge::exitCP();
        else
            reopen();
    };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListener(touches, this);
    dispatcher->addEventListener(keys, this);
}

void LevelEntryScene::onSelectLevelIndex(int number) {
    if (!isRunning()) {
        // Under the play scene: the dialog waits for this screen to return.
        _pending = number;
        return;
    }
    if (auto* open = dynamic_cast<Popup*>(_dialog.get())) open->close();
    LevelManager* manager = LevelManager::getInstance();
    if (!manager->setCurrentLevel(number)) {
        engine::logError("play: level %d cannot be played", number);
        return;
    }
    _number = number;
    LevelStartDialog* dialog = LevelStartDialog::create(manager->getCurrentLevel());
    if (!dialog) return;
    engine::WeakRef<LevelEntryScene> self(this);
    dialog->setOnPlayListener([self] {
        if (LevelEntryScene* scene = self.get()) scene->startLevel();
    });
    _dialog = dialog;
    dialog->show(this, Z_DIALOG);
}

void LevelEntryScene::startLevel() {
    GameData* data = GameData::getInstance();
    if (data->getEnergy() < 1) {
        if (NoCoinsDialog* message = NoCoinsDialog::create()) {
            engine::WeakRef<LevelEntryScene> self(this);
            const int number = _number;
            message->onCloseListener = [self, number] {
                if (LevelEntryScene* scene = self.get()) scene->onSelectLevelIndex(number);
            };
            message->show(this, Z_DIALOG);
        }
        return;
    }
    data->plusEnergy(-1);
    engine::Scene* play = GamePlayScene::createScene();
    if (!play) {
        engine::logError("play: level %d cannot be played", _number);
        return;
    }
    engine::Director::getInstance()->pushScene(engine::TransitionFade::create(PLAY_FADE, play));
}

engine::Node* LevelEntryScene::getStartDialog() const {
    auto* dialog = dynamic_cast<Popup*>(_dialog.get());
    return dialog && dialog->getParent() && !dialog->isClosing() ? dialog : nullptr;
}
