// sugarloom-sim: the screens a script drives (taps on named nodes, keys, the
// `ui` report), the level map (`scroll`, `level`), the progress store
// (`store`, `set`), the host's ads and the wall clock (`host`, `clock`), and
// the out-of-moves offer held open for a tap to answer. See SimTool.h for
// the rules.
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "SimTool.h"
#include "app/DesktopHost.h"
#include "app/Host.h"
#include "board/Board.h"
#include "dialogs/OutofMovesDialog.h"
#include "dialogs/Popup.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/KeyValueStore.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/BgSegment.h"
#include "meta/Clock.h"
#include "meta/GameData.h"
#include "meta/LevelButton.h"
#include "meta/LevelSelectScene.h"
#include "meta/Localization.h"
#include "scene/GamePlayScene.h"
#include "scene/GameState.h"

namespace simtool {

namespace {

const char* boolText(bool b) {
    return b ? "true" : "false";
}

}  // namespace

// ---------------------------------------------------------------------------
// The out-of-moves offer

void Session::setOfferAnswerable(bool answerable) {
    // Kept for the levels a game enters later.
    offerAnswerable = answerable;
    if (!play) return;
    // Unset, the play scene shows its dialog; set, the offer is declined.
    if (realScreens && answerable)
        play->hooks.onOutOfMoves = nullptr;
    else
        play->hooks.onOutOfMoves = [] { return false; };
}

bool Session::isOfferOpen() const {
    return play && dynamic_cast<OutofMovesDialog*>(play->getShownPopup()) != nullptr;
}

bool Session::isHintOpen() const {
    return play && play->getShownHint() != nullptr;
}

void Session::declineOffer() {
    if (play) play->declineShownOffer();
}

// ---------------------------------------------------------------------------
// Screens

namespace {

// The class name of a node without its namespace: "GamePlayScene".
std::string className(const engine::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

std::string jsonString(const std::string& text) {
    std::string o = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            o += '\\';
            o += ch;
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            o += esc;
        } else {
            o += ch;
        }
    }
    return o + "\"";
}

// One step of a name path: the name, or the index among the parent's
// children for a node without one.
std::string pathStep(const engine::Node* node) {
    if (!node->getName().empty()) return node->getName();
    const engine::Node* parent = node->getParent();
    if (!parent) return "0";
    const auto& siblings = parent->getChildren();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == node) return std::to_string(i);
    return "0";
}

// Visits every visible node below root (root itself not), with its name
// path from root, in drawing order; a dialog below root and everything in
// it is left out (it is a dialog of its own).
void forVisible(engine::Node* root, const std::string& prefix,
                const std::function<void(engine::Node*, const std::string&)>& visit) {
    std::vector<engine::Node*> children = root->getChildren();
    for (engine::Node* child : children) {
        if (!child->isVisible() || dynamic_cast<Popup*>(child)) continue;
        const std::string path = prefix.empty() ? pathStep(child) : prefix + "/" + pathStep(child);
        visit(child, path);
        forVisible(child, path, visit);
    }
}

// path's steps are the last steps of full.
bool endsWithPath(const std::string& full, const std::string& path) {
    if (path.size() > full.size()) return false;
    if (full.compare(full.size() - path.size(), path.size(), path) != 0) return false;
    return full.size() == path.size() || full[full.size() - path.size() - 1] == '/';
}

}  // namespace

bool Session::hasLeftLevel() const {
    return engine::Director::getInstance()->isEnded();
}

std::vector<Popup*> Session::getDialogs() const {
    std::vector<Popup*> dialogs;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || hasLeftLevel()) return dialogs;
    scene->visitInDrawOrder([&](engine::Node* node) {
        if (auto* popup = dynamic_cast<Popup*>(node)) dialogs.push_back(popup);
    });
    return dialogs;
}

engine::Node* Session::getScreen() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || hasLeftLevel()) return nullptr;
    // A scene of its own kind (the level's entry, a transition) is the
    // screen itself; a plain one holds the screen as its layer.
    if (typeid(*scene) != typeid(engine::Scene)) return scene;
    for (engine::Node* child : scene->getChildren())
        if (!dynamic_cast<Popup*>(child)) return child;
    return scene;
}

bool Session::tap(const std::string& path) {
    const std::vector<Popup*> dialogs = getDialogs();
    engine::Node* root = dialogs.empty() ? getScreen() : dialogs.back();
    engine::Node* target = nullptr;
    if (root && root->isVisibleInTree()) {
        forVisible(root, "", [&](engine::Node* node, const std::string& full) {
            if (!target && endsWithPath(full, path)) target = node;
        });
    }
    if (!target) return false;
    const engine::Size size = target->getContentSize();
    // World space is the design canvas: the scene sits at its origin.
    const engine::Vec2 centre =
        target->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const bool hintOpen = isHintOpen();
    dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, centre);
    dispatcher->dispatchTouch(engine::TouchPhase::ENDED, centre);
    // The last hint's tap starts play: the level settles as it does at the
    // start of a run (or the next hint comes up).
    if (hintOpen) {
        wait(1.0f);
        if (!isHintOpen()) start();
        return true;
    }
    const bool moveStarted =
        board && !GameState::_isPaused && !GameState::_isEnded &&
        (board->phase != Board::PHASE_IDLE || board->movingCount > 0 || board->skipNewTurn);
    if (moveStarted)
        waitIdle();
    else
        wait(1.0f);
    return true;
}

bool Session::key(engine::KeyCode code) {
    if (!getScreen()) return false;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const bool hintOpen = isHintOpen();
    dispatcher->dispatchKey(code, true);
    dispatcher->dispatchKey(code, false);
    wait(1.0f);
    if (hintOpen && !isHintOpen()) start();
    return true;
}

std::string Session::ui() const {
    const std::vector<Popup*> dialogs = getDialogs();
    engine::Node* screen = getScreen();
    engine::Node* root = dialogs.empty() ? screen : dialogs.back();
    std::string o = "{\"scene\":" + jsonString(screen ? className(screen) : "") + ",\"dialogs\":[";
    for (size_t i = 0; i < dialogs.size(); ++i)
        o += (i ? "," : "") + jsonString(className(dialogs[i]));
    std::string texts;
    std::string buttons;
    if (root && root->isVisibleInTree()) {
        forVisible(root, "", [&](engine::Node* node, const std::string& path) {
            const std::string* text = nullptr;
            if (auto* label = dynamic_cast<engine::Label*>(node)) text = &label->getString();
            if (auto* t = dynamic_cast<engine::Text*>(node)) text = &t->getString();
            if (auto* t = dynamic_cast<engine::TextBMFont*>(node)) text = &t->getString();
            if (text)
                texts += (texts.empty() ? "" : ",") + jsonString(path) + ":" + jsonString(*text);
            auto* widget = dynamic_cast<engine::Widget*>(node);
            if (widget &&
                (dynamic_cast<engine::Button*>(node) || dynamic_cast<engine::CheckBox*>(node)))
                buttons += (buttons.empty() ? "" : ",") + jsonString(path) + ":" +
                           boolText(widget->isEnabled());
        });
    }
    o += "],\"texts\":{" + texts + "},\"buttons\":{" + buttons + "}";
    if (getMap()) o += ",\"levels\":" + mapLevels();
    return o + "}";
}

// ---------------------------------------------------------------------------
// The level map

namespace {

// A stroke stays on the screen between the header and the corner buttons.
constexpr float kStrokeReach = 1000.0f;
// A brisk finger: this far each step, so a stroke leaves the map some speed.
constexpr float kFingerStep = 40.0f;
const engine::Vec2 kStrokeCentre{360.0f, 640.0f};

// node's name path from root (not included) down to it.
std::string pathFrom(const engine::Node* root, const engine::Node* node) {
    std::string path;
    for (const engine::Node* n = node; n && n != root; n = n->getParent())
        path = path.empty() ? pathStep(n) : pathStep(n) + "/" + path;
    return path;
}

// The centre of node's content box on the design canvas.
engine::Vec2 worldCentre(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
}

bool onScreen(engine::Vec2 p) {
    return p.x >= 0.0f && p.x <= LevelSelectScene::VIEW_WIDTH && p.y >= 0.0f &&
           p.y <= LevelSelectScene::VIEW_HEIGHT;
}

// The map's level buttons whose centres are on screen, lowest first.
std::vector<LevelButton*> buttonsOnScreen(const LevelSelectScene* map) {
    std::vector<LevelButton*> shown;
    for (const auto& piece : map->getSegments())
        for (const auto& b : piece->buttons)
            if (b->getButton() && b->getButton()->isVisibleInTree() &&
                onScreen(worldCentre(b->getButton())))
                shown.push_back(b.get());
    std::sort(shown.begin(), shown.end(),
              [](LevelButton* a, LevelButton* b) { return a->getLevel() < b->getLevel(); });
    return shown;
}

}  // namespace

LevelSelectScene* Session::getMap() const {
    LevelSelectScene* map = LevelSelectScene::_instance;
    return map && map->isRunning() && getScreen() == map ? map : nullptr;
}

std::string Session::mapLevels() const {
    const LevelSelectScene* map = getMap();
    if (!map) return "[]";
    std::string o = "[";
    for (LevelButton* b : buttonsOnScreen(map)) {
        const int level = b->getLevel();
        const bool open = b->getButton()->isEnabled();
        o += (o.size() > 1 ? "," : "") + std::string("{\"level\":") + std::to_string(level) +
             ",\"open\":" + boolText(open) + ",\"stars\":" +
             std::to_string(open ? GameData::getInstance()->getLevelStar(level) : 0) +
             ",\"path\":" + jsonString(pathFrom(map, b->getButton())) + "}";
    }
    return o + "]";
}

namespace {

// Why the map cannot take a touch now; empty when it can.
std::string mapRefusal(const Session& s) {
    if (!s.getMap()) {
        engine::Node* screen = s.getScreen();
        return "the level map is not showing (the screen is " +
               (screen ? className(screen) : std::string("gone")) + ")";
    }
    const std::vector<Popup*> dialogs = s.getDialogs();
    if (!dialogs.empty()) return "a " + className(dialogs.back()) + " covers the level map";
    return "";
}

}  // namespace

bool Session::scrollMap(float dy, std::string& why) {
    why = mapRefusal(*this);
    if (!why.empty()) return false;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const int limit = static_cast<int>(std::ceil(maxWait / engine::FixedStepClock::STEP));
    for (float left = dy; std::fabs(left) > 0.0f;) {
        const float stroke = std::clamp(left, -kStrokeReach, kStrokeReach);
        left -= stroke;
        // The finger crosses the middle of the screen, a step each frame, and
        // lifts with the last step, while the map still has its speed.
        engine::Vec2 at = kStrokeCentre - engine::Vec2(0.0f, stroke / 2.0f);
        dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, at);
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(stroke) / kFingerStep)));
        for (int k = 0; k < steps; ++k) {
            frame();
            at.y += stroke / static_cast<float>(steps);
            dispatcher->dispatchTouch(engine::TouchPhase::MOVED, at);
        }
        dispatcher->dispatchTouch(engine::TouchPhase::ENDED, at);
        LevelSelectScene* map = getMap();
        if (!map) break;  // the map never leaves by a drag, but be sure
        int i = 0;
        for (; i < limit && map->getScrollView()->isScrolling(); ++i)
            frame();
        if (i == limit)
            err << "sugarloom-sim: warning: the map did not come to rest within " << maxWait
                << " s\n";
    }
    return true;
}

bool Session::chooseLevel(int level, std::string& why) {
    why = mapRefusal(*this);
    if (!why.empty()) return false;
    LevelSelectScene* map = getMap();
    const int count = LevelManager::getInstance()->getLevelCount();
    const int top = std::max(1, GameData::getInstance()->getTopLevel());
    if (level < 1 || level > count) {
        why = "the map has no level " + std::to_string(level) + " (the game has " +
              std::to_string(count) + ")";
        return false;
    }
    if (level > top) {
        why = "level " + std::to_string(level) + " is locked (the highest open level is " +
              std::to_string(top) + ")";
        return false;
    }
    map->gotoLevel(level);
    LevelButton* target = nullptr;
    for (LevelButton* b : buttonsOnScreen(map))
        if (b->getLevel() == level) target = b;
    if (!target) {
        why = "level " + std::to_string(level) + "'s button is not on the screen";
        return false;
    }
    const engine::Vec2 centre = worldCentre(target->getButton());
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(engine::TouchPhase::BEGAN, centre);
    dispatcher->dispatchTouch(engine::TouchPhase::ENDED, centre);
    wait(1.0f);
    return true;
}

// ---------------------------------------------------------------------------
// Progress

std::string Session::store() {
    engine::KeyValueStore* kv = engine::KeyValueStore::getInstance();
    if (!kv) return "{}";
    std::string o = "{";
    bool first = true;
    for (const engine::KeyValueStore::KeyType& k : kv->listKeys()) {
        std::string value;
        switch (k.type) {
            case engine::KeyValueStore::ValueType::BOOL:
                value = boolText(kv->getBoolForKey(k.key));
                break;
            case engine::KeyValueStore::ValueType::INTEGER:
                value = std::to_string(kv->getIntegerForKey(k.key));
                break;
            case engine::KeyValueStore::ValueType::STRING:
                value = jsonString(kv->getStringForKey(k.key));
                break;
            case engine::KeyValueStore::ValueType::DATA: {
                value = "\"";
                char hex[4];
                for (const std::uint8_t b : kv->getDataForKey(k.key)) {
                    std::snprintf(hex, sizeof hex, "%02x", b);
                    value += hex;
                }
                value += "\"";
                break;
            }
        }
        o += (first ? "" : ",") + jsonString(k.key) + ":{\"type\":\"" +
             engine::KeyValueStore::getTypeName(k.type) + "\",\"value\":" + value + "}";
        first = false;
    }
    return o + "}";
}

void Session::setCoins(int coins) {
    GameData* data = GameData::getInstance();
    data->plusCoin(std::max(coins, 0) - data->getCoin());
}

void Session::setLives(int lives) {
    GameData* data = GameData::getInstance();
    data->plusEnergy(std::clamp(lives, 0, GameData::MAX_ENERGY) - data->getEnergy());
}

void Session::setBoosterCount(int code, int count) {
    if (code < 0 || code >= GameData::BOOSTER_KINDS) return;
    GameData* data = GameData::getInstance();
    count = std::max(count, 0);
    // An adding of 0 does nothing, so a booster not enabled yet is enabled
    // first; taking away goes one by one, as spending does.
    data->setBoosterEnabled(code);
    if (count > data->getBoosterCount(code))
        data->plusBoosterCount(code, count - data->getBoosterCount(code));
    while (data->getBoosterCount(code) > count)
        data->decBoosterCount(code);
}

void Session::setLanguage(int index) {
    Localization::storeLanguageChoice(index);
}

// ---------------------------------------------------------------------------
// The host and the clock

namespace {

// The session's host: the desktop one, installed fresh for every session.
DesktopHost* desktopHost() {
    return dynamic_cast<DesktopHost*>(Host::getInstance());
}

}  // namespace

void Session::setAdsReady(bool ready) {
    if (DesktopHost* host = desktopHost()) host->setAdsReady(ready);
}

bool Session::finishRewardedVideo() {
    DesktopHost* host = desktopHost();
    return host != nullptr && host->finishRewardedVideo();
}

void Session::advanceClock(long long seconds) {
    Clock::advance(static_cast<std::int64_t>(seconds));
}

}  // namespace simtool
