/*
 * Runs the scrolling level map: four map pieces are reused to show a long run of levels, under a
 * header with lives, coins and stars. getPositionForLevel() turns a level number into a place,
 * refresh() sizes the scroll area and gotoLevel() moves the view, while scroll reports recycle
 * pieces between the ends of `segments`, kept lowest first. `windowBase` and the pieces' positions
 * and firstLevel values must change together. Picking a level leads through the start dialog to
 * startLevel(), which spends a life and pushes the play scene over the map; onEnter() catches up
 * with the life clock afterwards.
 */
#include "meta/LevelSelectScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/TambleBridge.h"
#include "candy/CandyArt.h"
#include "dialogs/CoinShopDialog.h"
#include "dialogs/DailyRewardDialog.h"
#include "dialogs/ExitGameDialog.h"
#include "dialogs/LevelStartDialog.h"
#include "dialogs/LifeShopDialog.h"
#include "dialogs/MapDialog.h"
#include "dialogs/RateDialog.h"
#include "dialogs/ScaledLayer.h"
#include "dialogs/SceneDialog.h"
#include "dialogs/SettingsDialog.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Ease.h"
#include "engine/EventDispatcher.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "meta/Clock.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

LevelSelectScene* LevelSelectScene::_instance = nullptr;

namespace {

std::string format(const char* pattern, int a) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

// Takes a named child out of a loaded tree, keeping it alive for its new parent.
engine::Node* detach(engine::Node* root, const char* name) {
    engine::Node* child = root ? root->getChildByName(name) : nullptr;
    if (!child) return nullptr;
    // Retained before the removal, because the old parent may hold the last reference. The
    // autorelease gives this reference back later, so the caller must attach the node before then.
    child->retain();
    child->removeFromParent(false);
    child->autorelease();
    return child;
}

}  // namespace

// Making ---------------------------------------------------------------------

engine::Scene* LevelSelectScene::createScene() {
    LevelSelectScene* map = create();
    if (!map) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(map);
    return scene;
}

LevelSelectScene* LevelSelectScene::create() {
    auto* map = new LevelSelectScene();
    if (!map->init()) {
        // A failed init() may have stopped halfway, so the destructor must cope with parts that
        // were never built.
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool LevelSelectScene::init() {
    if (!engine::Layer::init()) return false;
    _instance = this;
    levelManager = LevelManager::getInstance();
    gameData = GameData::getInstance();
    segments.reserve(8);
    windowBase = 0.0f;
    // The header comes first and the map second; refresh() below needs both, as it writes the star
    // label and then measures the pieces.
    if (!buildUi() || !buildMap()) return false;
    GamePlayScene::setLevelMap(this);
    Localization::getInstance()->registerLocalized(this);
    onLanguageChanged();
    refresh(false);
    return true;
}

LevelSelectScene::~LevelSelectScene() {
    // A newer map takes over `_instance` and installs its own store listeners. Only the map that
    // is still current may clear them, or an old map going late would silence the new one.
    const bool live = _instance == this;
    if (live) _instance = nullptr;
    if (GamePlayScene::getLevelMap() == this) GamePlayScene::setLevelMap(nullptr);
    // peekInstance(), here and for the store below, avoids building a singleton just to detach
    // from it.
    if (Localization* texts = Localization::peekInstance()) texts->unregisterLocalized(this);
    if (scrollView) scrollView->setDelegate(nullptr);
    // The store outlives the map: listeners left behind would write to
    // labels that are gone.
    GameData* data = GameData::peekInstance();
    if (live && data) {
        data->energyListener = nullptr;
        data->coinListener = nullptr;
    }
}

bool LevelSelectScene::buildUi() {
    engine::Node* root = candyart::loadScene(UI_FILE);
    ui = detach(root, "ui");
    if (!ui) {
        engine::logError("%s: no node \"ui\": the map has no header", UI_FILE);
        ui = engine::Node::create();
    }
    addChild(ui, Z_UI);
    engine::Node* energyBar = ui->getChildByName("energy_bar");
    engine::Node* coinBar = ui->getChildByName("coin_bar");
    auto* option = ui->getChildByName<engine::Button>("btn_option");
    auto* mapButton = ui->getChildByName<engine::Button>("btn_map");
    energyLabel = energyBar ? energyBar->getChildByName("lbl_energy") : nullptr;
    timeLabel = energyBar ? energyBar->getChildByName("lbl_time") : nullptr;
    coinLabel = coinBar ? coinBar->getChildByName("lbl_coin") : nullptr;
    optionLabel = option ? option->getChildByName("label") : nullptr;
    starCountLabel = mapButton ? mapButton->getChildByName("count") : nullptr;
    totalLabel = ui->getChildByName("total");

    // The click handlers hold a weak reference, so a click that arrives after the map is gone does
    // nothing.
    engine::WeakRef<LevelSelectScene> self(this);
    if (auto* b = energyBar ? energyBar->getChildByName<engine::Button>("button") : nullptr)
        b->addClickEventListener([self](engine::Ref* sender) {
            if (LevelSelectScene* map = self.get()) map->onPlusEnergy(sender);
        });
    if (auto* b = coinBar ? coinBar->getChildByName<engine::Button>("button") : nullptr)
        b->addClickEventListener([self](engine::Ref* sender) {
            if (LevelSelectScene* map = self.get()) map->onPlusCoin(sender);
        });
    if (option) {
        option->addClickEventListener([self](engine::Ref*) {
            LevelSelectScene* map = self.get();
            if (!map) return;
            SoundManager::playEffectSound(SoundManager::SE_BUTTON);
            SettingsDialog* settings = SettingsDialog::create();
            if (!settings) return;
            // On the map the dialog's exit button serves for rating the app, so both its title and
            // its quit action are replaced.
            settings->setExitButtonTitle("RATE");
            settings->setOnQuitListener([] { TambleBridge::rateApp(); });
            map->showDialog(settings);
        });
    }
    if (mapButton) {
        mapButton->addClickEventListener([self](engine::Ref*) {
            LevelSelectScene* map = self.get();
            if (!map) return;
            SoundManager::playEffectSound(SoundManager::SE_BUTTON);
            MapDialog* overview = MapDialog::create();
            if (!overview) return;
            // The overview has made the chapter's first level current.
            overview->setOnChapterSelected([self](int) {
                if (LevelSelectScene* m = self.get()) m->refresh(false);
            });
            map->showDialog(overview);
        });
    }
    pinToEdges(energyBar, coinBar, option, mapButton);
    // Three stars can be won per level, so 200 levels give "/ 600".
    SceneDialog::setLabelText(totalLabel, format("/ %d", levelManager->getLevelCount() * 3));
    installStoreListeners();
    return true;
}

void LevelSelectScene::pinToEdges(engine::Node* energyBar, engine::Node* coinBar,
                                  engine::Node* option, engine::Node* mapButton) {
    // Round buttons stay round, and on a screen taller than the canvas the
    // bars stay against its top and the corner buttons with their captions
    // against its bottom, as the play screen keeps its panels; squeezed
    // about their own centres they would drift inward, and the captions
    // under the corner buttons would fall off the bottom edge. The star
    // total is pinned with the map button, so "53 / 600" stays one line.
    for (engine::Node* top : {energyBar, coinBar})
        pro::ScaledLayer::pinNodeToEdge(top, pro::SCALE_FIT, pro::V_ANCHOR_TOP);
    for (engine::Node* bottom : {option, mapButton, totalLabel})
        pro::ScaledLayer::pinNodeToEdge(bottom, pro::SCALE_FIT, pro::V_ANCHOR_BOTTOM);
}

void LevelSelectScene::installStoreListeners() {
    engine::WeakRef<LevelSelectScene> self(this);
    // GameData calls this after the new count is stored. Reaching the maximum, by whatever route,
    // ends the countdown and the per-frame updates at once.
    gameData->energyListener = [self](int lives) {
        LevelSelectScene* map = self.get();
        if (!map) return;
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", lives, LifeRegen::MAX_ENERGY);
        SceneDialog::setLabelText(map->energyLabel, text);
        if (lives >= LifeRegen::MAX_ENERGY) {
            map->lifeRegen.stop();
            map->unscheduleUpdate();
            map->updateEnergyTime();
        }
    };
    gameData->coinListener = [self](int coins) {
        if (LevelSelectScene* map = self.get())
            SceneDialog::setLabelText(map->coinLabel, format("%d", coins));
    };
    // Adding zero leaves the amounts as they are but calls the listeners, which fills both labels
    // with their first values. It must follow both assignments above; each call also writes and
    // flushes the store.
    gameData->plusEnergy(0);
    gameData->plusCoin(0);
}

bool LevelSelectScene::buildMap() {
    scrollView = engine::ScrollView::create();
    scrollView->setViewSize({VIEW_WIDTH, VIEW_HEIGHT});
    scrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
    // Past the top end the content gives a little and the lock cloud
    // fades; pulls past the bottom end are put back at once (see the
    // scroll handler).
    scrollView->setBounceEnabled(true);
    scrollView->setInertiaScrollEnabled(true);
    addChild(scrollView, 0);
    engine::Node* content = scrollView->getInnerContainer();

    engine::Node* root = candyart::loadScene(MAP_FILE);
    if (!root) return false;  // the loader has named the file and the node
    engine::Node* base = detach(root, "seg0");
    if (!base) {
        engine::logError("%s: no node \"seg0\": the map has no bottom piece", MAP_FILE);
        return false;
    }
    // The bottom piece stays where it is and holds no levels: it is not in `segments`, and level
    // offsets are measured from its top edge, which is why callers add baseHeight.
    baseHeight = base->getContentSize().height;
    base->setPosition({VIEW_WIDTH / 2, baseHeight / 2});
    content->addChild(base);

    float running = baseHeight;
    int levelsBelow = 0;
    for (int k = 1; k <= SEGMENT_COUNT; ++k) {
        const std::string name = format("seg%d", k);
        engine::Node* pieceNode = detach(root, name.c_str());
        if (!pieceNode) {
            engine::logError("%s: no node \"%s\": the map needs pieces seg1 to seg4", MAP_FILE,
                             name.c_str());
            return false;
        }
        auto piece = std::make_unique<BgSegment>(k - 1, pieceNode);
        // Numbers run on from piece to piece: with 10 buttons in each, the pieces start at levels
        // 1, 11, 21 and 31.
        piece->firstLevel = levelsBelow + 1;
        const float height = piece->getHeight();
        // Positions are centres, hence the half height. With a base of 300 and pieces of 750, the
        // centres lie at 675, 1425, 2175 and 2925.
        pieceNode->setPosition({VIEW_WIDTH / 2, running + height / 2});
        content->addChild(pieceNode);
        running += height;
        levelsBelow += piece->getButtonCount();
        segments.push_back(std::move(piece));
    }
    levelsPerCycle = levelsBelow;
    cycleHeight = running - baseHeight;
    // Every layout step divides by these: a file without buttons, or with
    // flat pieces, cannot make a map.
    if (levelsPerCycle <= 0 || cycleHeight <= 0.0f) {
        engine::logError(
            "%s: pieces seg1 to seg4 hold %d level buttons in %g units: the map "
            "needs at least one button and some height",
            MAP_FILE, levelsPerCycle, cycleHeight);
        return false;
    }
    // The starting reference for recycling. With a cycle of 3000 and a base of 300 it is -1000 and
    // the scroll handler's threshold is 700, so the first piece is lifted once the view has
    // scrolled 1700 units.
    windowBase = -cycleHeight / 3;

    mapLock = dynamic_cast<engine::Sprite*>(detach(root, "maplock"));
    if (!mapLock) {
        engine::logWarning("%s: no sprite \"maplock\": the locked levels show uncovered", MAP_FILE);
        // refresh() and the scroll handler use mapLock freely, so a missing or wrongly typed node
        // is replaced by an empty sprite.
        mapLock = engine::Sprite::create();
    }
    content->addChild(mapLock, LOCK_Z);
    levelIndicator = engine::Sprite::createWithSpriteFrameName(INDICATOR_IMAGE);
    if (!levelIndicator) levelIndicator = engine::Sprite::create();
    // Anchored at the bottom middle, so its position is the point it stands on; one layer below
    // the lock, so the cloud covers it.
    levelIndicator->setAnchorPoint({0.5f, 0.0f});
    levelIndicator->setScale(INDICATOR_SCALE);
    content->addChild(levelIndicator, LOCK_Z - 1);
    // Connected last: the scroll handler needs the pieces, the cycle size and the lock to be in
    // place.
    scrollView->setDelegate(this);
    return true;
}

// Levels -----------------------------------------------------------------------

void LevelSelectScene::onSelectLevel(engine::Ref* sender) {
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The tag is what LevelButton::setLevel() last stored, so a recycled button opens the level it
    // shows now.
    if (button) onSelectLevelIndex(button->getTag());
}

void LevelSelectScene::onSelectLevelIndex(int level) {
    if (!isRunning()) {
        // Under the play scene: the dialog waits for the map to be shown.
        pendingLevel = level;
        return;
    }
    if (!levelManager->setCurrentLevel(level)) return;
    // The open start dialog is closed first, so picking another level does not stack a second one
    // on it.
    if (Popup* open = getStartDialog()) open->close();
    LevelStartDialog* dialog = LevelStartDialog::create(levelManager->getCurrentLevel());
    if (!dialog) return;
    engine::WeakRef<LevelSelectScene> self(this);
    // The level is captured by value: Play starts the level this dialog was opened for, even if
    // the current level has changed meanwhile.
    dialog->setOnPlayListener([self, level] {
        if (LevelSelectScene* map = self.get()) map->startLevel(level);
    });
    startDialog = dialog;
    showDialog(dialog);
}

void LevelSelectScene::startLevel(int level) {
    // Made current once more, since another level may have been chosen while the dialog was open
    // and the play scene is created below without a level argument.
    if (!levelManager->setCurrentLevel(level)) return;
    if (gameData->getEnergy() < 1) {
        openLifeShop();
        return;
    }
    lifeRegen.spendLife(*gameData, Clock::now());
    updateEnergyTime();
    // Spending a life can start the countdown, which advances only while update() is scheduled.
    if (lifeRegen.isRunning()) scheduleUpdate();
    engine::Scene* play = GamePlayScene::createScene();
    if (!play) {
        engine::logError("map: level %d cannot be played", level);
        return;
    }
    engine::Director::getInstance()->pushScene(engine::TransitionFade::create(PLAY_FADE, play));
}

// The order matters: the last shown level decides the lock picture and the content height, the
// height places the lock and limits gotoLevel(), and the pieces are redrawn once they stand in
// their final places.
void LevelSelectScene::refresh(bool force) {
    SceneDialog::setLabelText(starCountLabel, format("%d", gameData->getTotalStar()));
    const int count = levelManager->getLevelCount();
    const int top = std::max(1, gameData->getTopLevel());
    // Levels are revealed in whole blocks. With blocks of 20, top levels 1 to 20 show 20 levels
    // and top level 21 shows 40, cut off at the level count.
    lastShownLevel = std::min(((top - 1) / LEVELS_PER_BLOCK + 1) * LEVELS_PER_BLOCK, count);
    if (lastShownLevel >= count - (LEVELS_PER_BLOCK - 1) && mapLock) {
        // The coming-soon sign keeps the lock cloud's width, so it still
        // covers the empty top of the map.
        const float width = mapLock->getContentSize().width * mapLock->getScaleX();
        if (mapLock->setTexture(COMING_SOON_IMAGE) && mapLock->getContentSize().width > 0)
            mapLock->setScale(width / mapLock->getContentSize().width);
    }
    contentHeight =
        std::floor(getOffsetForLevel(std::max(lastShownLevel, 1)) + baseHeight) + TOP_MARGIN;
    scrollView->setInnerContainerSize({VIEW_WIDTH, contentHeight});
    // Read after the possible picture change. The lock's top edge ends up LOCK_OVERHANG above the
    // content's top.
    const float lockHeight = mapLock->getContentSize().height * mapLock->getScaleY();
    mapLock->setPosition({VIEW_WIDTH / 2, contentHeight - lockHeight / 2 + LOCK_OVERHANG});
    Level* current = levelManager->getCurrentLevel();
    gotoLevel(current ? current->getNumber() : top);
    for (auto& piece : segments)
        piece->refresh(force);
    refreshEnergyTime();
}

// Puts the level's button LEVEL_ON_SCREEN above the bottom of the view, or as near to that as the
// ends of the content allow. A far jump upward first moves all pieces by whole cycles; what
// remains, and any jump downward, is left to the piece-by-piece recycling.
void LevelSelectScene::gotoLevel(int level) {
    // Never below zero, so the clamp keeps valid bounds when the content is shorter than the view.
    const float highest = std::max(0.0f, contentHeight - VIEW_HEIGHT);
    const float target =
        std::clamp(getOffsetForLevel(level) + baseHeight - LEVEL_ON_SCREEN, 0.0f, highest);
    const float s = windowBase + target;
    // With a cycle of 3000, windowBase at -1000 and a target of 7500, s is 6500 and k is 2: the
    // pieces rise 6000, their first levels grow by two cycles and windowBase becomes -7000,
    // leaving a distance of 500.
    if (s > cycleHeight) {
        // A jump of whole cycles: every piece keeps its place in the cycle.
        const int k = static_cast<int>(s / cycleHeight);
        for (auto& piece : segments) {
            engine::Vec2 at = piece->node->getPosition();
            piece->node->setPosition({at.x, at.y + k * cycleHeight});
            piece->firstLevel += k * levelsPerCycle;
            // Renumbered now: a jump from outside refresh() is shown at once.
            piece->refresh(false);
        }
        windowBase -= k * cycleHeight;
    }
    // A scroll still gliding would carry the view away from the new offset. The pieces and
    // windowBase are already adjusted here, because setting the offset can itself report a scroll.
    scrollView->stopAutoScroll();
    scrollView->setContentOffset({0.0f, -target});
    // An offset that did not change reports no scroll: recycle anyway.
    scrollViewDidScroll(scrollView);
}

void LevelSelectScene::moveHeaderTo(int level, bool animated) {
    engine::Vec2 target = getPositionForLevel(level);
    target.y += baseHeight + INDICATOR_RISE;
    // Ends the running bob or glide, which would otherwise go on moving the sprite along with the
    // new action. The target is absolute, so stopping in mid-bob leaves no error.
    levelIndicator->stopAllActions();
    if (!animated) {
        levelIndicator->setPosition(target);
        startBob();
        return;
    }
    engine::WeakRef<LevelSelectScene> self(this);
    // The bob starts only after the glide and the pause, since it is relative to wherever the
    // indicator stands.
    levelIndicator->runAction(engine::Sequence::create({
        engine::MoveTo::create(GLIDE_SECONDS, target),
        engine::DelayTime::create(GLIDE_PAUSE),
        engine::CallFunc::create([self] {
            if (LevelSelectScene* map = self.get()) map->startBob();
        }),
    }));
}

// Equal steps up and down cancel out, so the indicator returns to its place after each round. Call
// it only with the indicator at its target and its older actions stopped.
void LevelSelectScene::startBob() {
    using engine::Ease;
    using engine::MoveBy;
    auto* up = Ease::create(MoveBy::create(BOB_SECONDS, {0.0f, BOB_HEIGHT}),
                            engine::TweenType::SINE_IN_OUT);
    auto* down = Ease::create(MoveBy::create(BOB_SECONDS, {0.0f, -BOB_HEIGHT}),
                              engine::TweenType::SINE_IN_OUT);
    levelIndicator->runAction(engine::RepeatForever::create(engine::Sequence::create({up, down})));
}

// Layout -----------------------------------------------------------------------

float LevelSelectScene::getOffsetForLevel(int level, int* segmentIndex) const {
    return getPositionForLevel(level, segmentIndex).y;
}

// The place of a level's button, with y measured from the top of the bottom piece. It uses the
// pieces' types and sizes but not their current positions, so the answer holds wherever recycling
// has put them. segmentIndex receives the piece of the matching type, which may be showing levels
// of another cycle at that moment.
engine::Vec2 LevelSelectScene::getPositionForLevel(int level, int* segmentIndex) const {
    if (segments.empty() || levelsPerCycle <= 0) return engine::Vec2::ZERO;
    const int n = static_cast<int>(segments.size());
    const int q = level / levelsPerCycle;
    int r = level - q * levelsPerCycle;
    float y = static_cast<float>(q) * cycleHeight;
    int index = 0;
    // Pieces are centred in the view, while button positions count from a piece's left edge.
    auto left = [](const BgSegment& piece) { return VIEW_WIDTH / 2 - piece.getWidth() / 2; };
    // With 40 levels per cycle, level 40 gives q = 1 and r = 0: its button lies in the last piece
    // of the cycle just finished, so y steps back down from that cycle's top.
    if (r <= 0) {
        // The last level of the previous cycle: seg4's last button.
        while (index < n && segments[index]->typeIndex != SEGMENT_COUNT - 1)
            ++index;
        if (index == n) index = n - 1;
        const BgSegment& piece = *segments[index];
        const engine::Vec2 button = piece.getButtonPosition(piece.getButtonCount() - 1);
        if (segmentIndex) *segmentIndex = index;
        return {left(piece) + button.x, y - (piece.getHeight() - button.y)};
    }
    // `segments` may begin with any type after recycling, so the walk first looks for the piece
    // that opens a cycle.
    while (index < n && segments[index]->typeIndex != 0)
        ++index;
    if (index == n) index = 0;
    // r never exceeds what the four pieces hold, so the walk ends within a cycle.
    for (int walked = 0; walked < n && segments[index]->getButtonCount() < r; ++walked) {
        y += segments[index]->getHeight();
        r -= segments[index]->getButtonCount();
        index = (index + 1) % n;
    }
    const BgSegment& piece = *segments[index];
    const engine::Vec2 button = piece.getButtonPosition(r - 1);
    if (segmentIndex) *segmentIndex = index;
    return {left(piece) + button.x, y + button.y};
}

// Recycling ----------------------------------------------------------------------

void LevelSelectScene::scrollViewDidScroll(engine::ScrollView* view) {
    // Handles each scroll report in a fixed order: the offset is corrected first, then the lock is
    // faded or restored, and the pieces are recycled by the corrected offset.
    if (view != scrollView || segments.empty()) return;
    engine::Node* content = scrollView->getInnerContainer();
    // Setting the offset may report a scroll again; that nested call finds zero here and goes no
    // further down this path.
    if (content->getPosition().y > 0.0f) scrollView->setContentOffset({0.0f, 0.0f});
    if (-content->getPosition().y > contentHeight - VIEW_HEIGHT) {
        // Reports arrive many times during one pull, so the previous fade is stopped before
        // another begins.
        mapLock->stopAllActions();
        mapLock->runAction(engine::FadeTo::create(LOCK_FADE_SECONDS, LOCK_FADED_OPACITY));
    } else {
        // A fade still running would overwrite the full opacity set below.
        mapLock->stopAllActions();
        mapLock->setOpacity(255);
    }
    // How far the view has moved past the window's reference point. With a cycle of 3000, a base
    // of 300 and pieces of 750, the first lift happens at scroll 1700 and is undone only at 1050;
    // the gap keeps a piece from jumping to and fro around one spot.
    float d = windowBase - scrollView->getContentOffset().y;
    const float threshold = cycleHeight / 3 - baseHeight;
    recycleUp(d, threshold);
    recycleDown(d, threshold);
}

// Moves the lowest piece above the highest while the view is far enough up. `d` is passed by
// reference, so recycleDown() afterwards works with the distance that is left.
void LevelSelectScene::recycleUp(float& d, float threshold) {
    // Each lift moves the window by a whole piece, so this ends.
    while (d >= threshold) {
        // The plain pointer stays valid through the erase: the vector shifts only the owning
        // pointers, not the pieces themselves.
        BgSegment* top = highest();
        std::unique_ptr<BgSegment> piece = std::move(segments.front());
        segments.erase(segments.begin());
        const float height = piece->getHeight();
        const engine::Vec2 topAt = top->node->getPosition();
        piece->node->setPosition(
            {piece->node->getPosition().x, topAt.y + top->getHeight() / 2 + height / 2});
        // Numbering continues from the piece below: if that one starts at 31 with 10 buttons, this
        // one starts at 41.
        piece->firstLevel = top->firstLevel == 0 ? 1 : top->firstLevel + top->getButtonCount();
        piece->refresh(false);
        d -= height;
        windowBase -= height;
        segments.push_back(std::move(piece));
        // A flat piece would leave `d` unchanged and the loop would never end; buildMap() checks
        // only the height of the whole cycle.
        if (height <= 0.0f) break;
    }
}

// The reverse of recycleUp(): the highest piece goes below the lowest. It stops when the lowest
// piece starts at level 1, because no levels lie beneath it.
void LevelSelectScene::recycleDown(float& d, float threshold) {
    if (!(d < 0.0f && -d >= threshold)) return;
    while (-d >= threshold && lowest()->firstLevel != 1) {
        BgSegment* bottom = lowest();
        std::unique_ptr<BgSegment> piece = std::move(segments.back());
        segments.pop_back();
        const float height = piece->getHeight();
        const engine::Vec2 bottomAt = bottom->node->getPosition();
        piece->node->setPosition(
            {piece->node->getPosition().x, bottomAt.y - bottom->getHeight() / 2 - height / 2});
        // Counts back by the moved piece's own buttons: below a piece that starts at 41, one with
        // 10 buttons starts at 31.
        piece->firstLevel = bottom->firstLevel - piece->getButtonCount();
        piece->refresh(false);
        d += height;
        windowBase += height;
        segments.insert(segments.begin(), std::move(piece));
        if (height <= 0.0f) break;
    }
}

// Lives and coins ------------------------------------------------------------------

void LevelSelectScene::onPlusEnergy(engine::Ref*) {
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    openLifeShop();
}

void LevelSelectScene::openLifeShop() {
    // At most one life shop is open; the tick refreshes that one through getLifeShop().
    if (getLifeShop()) return;
    LifeShopDialog* shop = LifeShopDialog::create();
    if (!shop) return;
    engine::WeakRef<LevelSelectScene> self(this);
    // Play in the shop leads back to the start dialog of the current level, or of level 1 when
    // there is none.
    shop->setOnPlayListener([self] {
        LevelSelectScene* map = self.get();
        if (!map) return;
        Level* current = map->levelManager->getCurrentLevel();
        map->onSelectLevelIndex(current ? current->getNumber() : 1);
    });
    shop->onCloseListener = [self] {
        if (LevelSelectScene* map = self.get()) map->lifeShop = nullptr;
    };
    lifeShop = shop;
    showDialog(shop);
    // Hands over the remaining time now, so the shop need not wait for the next tick to show it.
    shop->updateEnergyChargeTime(lifeRegen.getRemaining());
}

// A shop that is already closing or has left the tree counts as none, so a new one may be opened
// during its closing.
LifeShopDialog* LevelSelectScene::getLifeShop() const {
    auto* shop = dynamic_cast<LifeShopDialog*>(lifeShop.get());
    return shop && shop->getParent() && !shop->isClosing() ? shop : nullptr;
}

void LevelSelectScene::onPlusCoin(engine::Ref*) {
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    if (CoinShopDialog* shop = CoinShopDialog::create(CoinShopDialog::TAB_COINS)) showDialog(shop);
}

// Passes the present time to lifeRegen, redraws the labels, and keeps update() scheduled exactly
// as long as a countdown runs.
void LevelSelectScene::refreshEnergyTime() {
    lifeRegen.refresh(*gameData, Clock::now());
    updateEnergyTime();
    if (lifeRegen.isRunning())
        scheduleUpdate();
    else
        unscheduleUpdate();
}

void LevelSelectScene::updateEnergyTime() {
    const int lives = gameData->getEnergy();
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", lives, LifeRegen::MAX_ENERGY);
    SceneDialog::setLabelText(energyLabel, text);
    if (lives >= LifeRegen::MAX_ENERGY || !lifeRegen.isRunning())
        SceneDialog::setLabelText(timeLabel, Localization::getInstance()->getString("HeartMax"));
    else
        SceneDialog::setLabelText(timeLabel, lifeRegen.formatRemaining());
}

void LevelSelectScene::update(float dt) {
    // Remembered before the tick, which may add a life; the comparison below then refreshes an
    // open shop only when the count has changed.
    const int lives = gameData->getEnergy();
    if (!lifeRegen.tick(*gameData, dt, Clock::now())) return;
    onTick();
    if (gameData->getEnergy() != lives) {
        if (LifeShopDialog* shop = getLifeShop()) shop->refresh();
    }
    if (!lifeRegen.isRunning()) unscheduleUpdate();
}

void LevelSelectScene::onTick() {
    updateEnergyTime();
    if (LifeShopDialog* shop = getLifeShop())
        shop->updateEnergyChargeTime(lifeRegen.getRemaining());
}

// Screen life -------------------------------------------------------------------------

void LevelSelectScene::onLanguageChanged() {
    // Only words from the string table are set again; a running countdown is digits and is left
    // alone.
    if (gameData->getEnergy() >= LifeRegen::MAX_ENERGY)
        SceneDialog::setLabelText(timeLabel, Localization::getInstance()->getString("HeartMax"));
    SceneDialog::setLabelText(optionLabel, Localization::getInstance()->getString("BtnOption"));
}

void LevelSelectScene::onEnter() {
    engine::Layer::onEnter();
    TambleBridge::hideBanner();
    // The level's end stops its music: the map's comes back on every entry.
    SoundManager::playBgMusic(SoundManager::MUSIC_GAME_ALT);
    // Time passed under the play scene, whichever way it was left.
    refreshEnergyTime();
    if (pendingLevel > 0) {
        const int level = pendingLevel;
        // Cleared before the call, because onSelectLevelIndex() may store a level here again and
        // clearing afterwards would lose it.
        pendingLevel = 0;
        onSelectLevelIndex(level);
    }
}

void LevelSelectScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (keyListenerCount == 0) {
        // Once: the map hears keys for its whole life.
        auto* keys = engine::KeyListener::create();
        keys->onKeyReleased = [](engine::KeyCode key, engine::Event* event) {
            if (!engine::isBackKey(key)) return;
            // The key is used up here, so that no later listener answers the same press.
            event->stopPropagation();
            TambleBridge::exitCP();
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListener(keys, this);
        ++keyListenerCount;
    }
    showEntryDialogs();
    // On the first entry the indicator is simply placed; on later entries with a current level it
    // glides to the top level. The flag is therefore set only after this call.
    moveHeaderTo(std::max(1, gameData->getTopLevel()),
                 enteredOnce && levelManager->getCurrentLevel() != nullptr);
    enteredOnce = true;
}

// Opens at most one dialog per entry. The daily reward comes first, and the early return puts the
// rate prompt off to a later entry.
void LevelSelectScene::showEntryDialogs() {
    if (gameData->getTodayAvailableAds(DAILY_REWARD_KIND) > 0) {
        if (DailyRewardDialog* gift = DailyRewardDialog::create()) showDialog(gift);
        // Counted on showing, not on collecting: with an allowance of 1 the stored rest becomes 0,
        // and further entries on the same day skip the reward.
        gameData->setTodayAdsClick(DAILY_REWARD_KIND);
        return;
    }
    // A player who was never asked counts as 7 days. Once rating has been accepted, the prompt
    // stays away whatever the day count.
    if (gameData->getTopLevel() > RATE_FROM_LEVEL &&
        gameData->getLastRateAbsDays() > RATE_AFTER_DAYS && !gameData->isRateClickOk()) {
        if (RateDialog* rate = RateDialog::create()) {
            rate->installMapHandlers();
            showDialog(rate);
        }
        // Restarts the day count however the player answers the prompt.
        gameData->setRateAbsDays();
    }
}

void LevelSelectScene::showExitDlg() {
    ExitGameDialog* dialog = ExitGameDialog::create();
    if (!dialog) return;
    dialog->setOnQuitListener([] { engine::Director::getInstance()->end(); });
    showDialog(dialog);
    SoundManager::playEffectSound(SoundManager::SE_MISSION_BOARD_IN);
}

void LevelSelectScene::showDialog(Popup* dialog) {
    // Only the latest dialog is remembered; one shown over another takes its place for
    // getShownDialog().
    shownDialog = dialog;
    dialog->show(this, Z_DIALOG);
}

// Null as soon as the dialog begins to close, even though it may still be on screen.
Popup* LevelSelectScene::getStartDialog() const {
    Popup* dialog = startDialog.get();
    return dialog && dialog->getParent() && !dialog->isClosing() ? dialog : nullptr;
}

Popup* LevelSelectScene::getShownDialog() const {
    Popup* dialog = shownDialog.get();
    return dialog && dialog->getParent() && !dialog->isClosing() ? dialog : nullptr;
}
