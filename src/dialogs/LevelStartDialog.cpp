/*
 * Prepares a level for play: shows its best stars and targets, and lets the player choose boosters
 * by setting flags in the level itself. Creation clears those flags and wires the three slots,
 * then refreshItems fills in locks and counts from GameData. A press runs toggleItem, which flips
 * the flag or opens the shop, and the shop's closing leads back to refreshItems. The flags live in
 * the level, so they outlast the dialog.
 */
#include "dialogs/LevelStartDialog.h"

#include <string>

#include "dialogs/CoinShopDialog.h"
#include "dialogs/LevelDialogArt.h"
#include "dialogs/Util.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "level/Level.h"
#include "level/Vocabulary.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

LevelStartDialog* LevelStartDialog::create(Level* level) {
    auto* dialog = new LevelStartDialog();
    if (!dialog->initWithLevel(level)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool LevelStartDialog::initWithLevel(Level* level) {
    if (level == nullptr) {
        engine::logError("%s: no level to start", SCENE_FILE);
        return false;
    }
    if (!initWithScene(SCENE_FILE, true)) return false;
    // Set before the steps below, which read the level without a check.
    _level = level;
    addClosingButton(seek<engine::Button>("btn_close"));
    _title = seek("lbl_title");
    addClosingButton(seek<engine::Button>("btn_play"), [this] {
        if (_onPlay) _onPlay();
    });
    showStars();
    placeTargets();
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        setUpSlot(slot);
    refreshItems();
    onLanguageChanged();
    return true;
}

// The stars come from the stored record, not from the level object: a best of 2 shows "star1" and
// "star2" and hides "star3".
void LevelStartDialog::showStars() {
    const int best = GameData::getInstance()->getLevelStar(_level->getNumber());
    for (int i = 1; i <= 3; ++i)
        setShown(seek("star" + std::to_string(i)), i <= best);
}

// The icons are added to the marker's parent, because the marker's position is in that parent's
// coordinates. Two targets stand 50 to its left and 50 to its right.
void LevelStartDialog::placeTargets() {
    engine::Node* anchor = seek("target_pos");
    if (anchor == nullptr || anchor->getParent() == nullptr) return;
    const int n = _level->getTargetCount();
    const engine::Vec2 p = anchor->getPosition();
    for (int j = 0; j < n; ++j) {
        engine::Sprite* target = LevelDialogArt::createTargetSprite(_level->getTargetDef(j).code);
        target->setPosition(LevelDialogArt::targetPosition(p, n, j, TARGET_SPACING));
        target->setScale(TARGET_SCALE);
        anchor->getParent()->addChild(target);
    }
}

// Boosters

void LevelStartDialog::setUpSlot(int slot) {
    // Drops a choice left from an earlier dialog on the same level. It comes before the check for
    // a button, so a slot that cannot be pressed is cleared too.
    _level->startItems[slot] = false;
    // Slots count from 0, the scene's names from 1: slot 0 uses "locked1" and "item1".
    const std::string number = std::to_string(slot + 1);
    Slot& s = _slots[slot];
    s.lock = seek("locked" + number);
    s.item = seek("item" + number);
    // Searched inside this slot's item, because the three items use the same child names.
    s.booster = seekIn<engine::Button>(s.item, "booster");
    s.count = seekIn(s.item, "count");
    s.countLabel = seekIn(s.count, "label");
    s.selected = seekIn(s.item, "selected");
    setShown(s.selected, false);
    if (s.booster == nullptr) return;
    // The toggle runs only after the press effect, when the dialog may already be gone; the weak
    // reference then makes it do nothing.
    engine::WeakRef<LevelStartDialog> self(this);
    s.booster->addClickEventListener([self, slot](engine::Ref* sender) {
        SoundManager::playEffectSound(SoundManager::SE_BUTTON);
        Util::doButtonClick(dynamic_cast<engine::Node*>(sender), [self, slot] {
            if (LevelStartDialog* dialog = self.get()) dialog->toggleItem(slot);
        });
    });
}

// Touches neither the choices nor the marks, so it can run again at any time; a chosen slot keeps
// its count hidden while the label's text is updated.
void LevelStartDialog::refreshItems() {
    GameData* data = GameData::getInstance();
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const Slot& s = _slots[slot];
        // The slot number is only a place on screen; GameData is asked by booster code.
        const int booster = gLevelStartItems[slot];
        const bool enabled = data->getBoosterEnabled(booster);
        setShown(s.lock, !enabled);
        setShown(s.item, enabled);
        if (!enabled) continue;
        const int count = data->getBoosterCount(booster);
        setLabelText(s.countLabel, count >= 1 ? std::to_string(count) : std::string("+"));
    }
}

bool LevelStartDialog::isItemSelected(int slot) const {
    if (slot < 0 || slot >= SLOT_COUNT) return false;
    return _level->startItems[slot];
}

void LevelStartDialog::toggleItem(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT) return;
    Slot& s = _slots[slot];
    // The flag in the level is the truth; the mark only shows it (a scene
    // file without a mark must still let the booster be chosen and undone).
    if (_level->startItems[slot]) {
        setShown(s.selected, false);
        setShown(s.count, true);
        // There is nothing to give back, since choosing took no booster from the player's stock.
        _level->startItems[slot] = false;
    } else if (GameData::getInstance()->getBoosterCount(gLevelStartItems[slot]) > 0) {
        setShown(s.selected, true);
        // The mark and the count replace each other: exactly one of them is meant to show.
        setShown(s.count, false);
        _level->startItems[slot] = true;
    } else {
        openItemShop();
    }
}

void LevelStartDialog::openItemShop() {
    CoinShopDialog* shop = CoinShopDialog::create(CoinShopDialog::TAB_ITEMS);
    if (shop == nullptr) return;
    engine::WeakRef<LevelStartDialog> self(this);
    // The counts may have changed in the shop. The reference is weak because the shop's listener
    // must not rely on this dialog still existing.
    shop->onCloseListener = [self] {
        if (LevelStartDialog* dialog = self.get()) dialog->refreshItems();
    };
    shop->show(this, 0);
}

void LevelStartDialog::onLanguageChanged() {
    setLabelText(_title, Localization::getInstance()->getFormatted("UILevel", _level->getNumber()));
}
