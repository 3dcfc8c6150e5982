/*
 * Shows the player's lives and lets a life booster be spent, or leads to the coin shop when none
 * is left. create() builds the dialog through initLifeShop(), which finds the scene's nodes, makes
 * the heart's bar and wires the buttons. After that refresh() redraws everything that depends on
 * GameData, and it runs again after a booster is used or the coin shop closes. A press goes from
 * onUsePressed() through the click effect to openCoinShop() or onClickUse(), which read and change
 * the shared counts in GameData.
 */
#include "dialogs/LifeShopDialog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "dialogs/CoinShopDialog.h"
#include "dialogs/Util.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "meta/Clock.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"

// Creation

LifeShopDialog* LifeShopDialog::create() {
    auto* dialog = new LifeShopDialog();
    if (!dialog->initLifeShop()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool LifeShopDialog::initLifeShop() {
    if (!initWithScene(SCENE_FILE, true)) return false;
    addClosingButton(seek<engine::Button>("btn_close"));
    _title = seek("lbl_title");
    _count = seek("lbl_count");
    _full = seek("heart_full");
    _time = seek("lbl_time");
    _text = seek("lbl_text");
    _textFull = seek("lbl_text_full");
    // Needs _count to be found already, because buildFill() raises that label above the new bar.
    buildFill();
    for (size_t slot = 0; slot < _slots.size(); ++slot)
        setUpSlot(static_cast<int>(slot));
    _play = seek<engine::Button>("btn_play");
    // Hidden until onClickUse() has spent a booster. The listener tests _onPlay at the press, so
    // it may be set after creation.
    setShown(_play, false);
    addClosingButton(_play, [this] {
        if (_onPlay) _onPlay();
    });
    // Both calls are needed: this one sets the title and the two texts, which refresh() only shows
    // or hides, while refresh() sets the numbers and the fill.
    onLanguageChanged();
    refresh();
    return true;
}

// The picture of "heart_fill" (an image view or a sprite) becomes a bar
// growing upward from its bottom centre, in its place on the scene's root;
// the picture itself is hidden, or the heart would always look full.
void LifeShopDialog::buildFill() {
    engine::Node* image = seek("heart_fill");
    // The parent is needed further down to turn the picture's position into world coordinates.
    if (image == nullptr || image->getParent() == nullptr) return;
    engine::Sprite* picture = nullptr;
    if (auto* view = dynamic_cast<engine::ImageView*>(image)) {
        if (view->getPicture().frame)
            picture = engine::Sprite::createWithSpriteFrame(view->getPicture().frame);
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(image)) {
        if (sprite->getSpriteFrame())
            picture = engine::Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
    }
    if (picture == nullptr) {
        engine::logWarning("%s: \"heart_fill\" shows no picture to fill", SCENE_FILE);
        return;
    }
    engine::Node* root = getSceneRoot();
    _fill = engine::ProgressTimer::create(picture);
    _fill->setType(engine::ProgressTimer::Type::BAR);
    _fill->setMidpoint({0.5f, 0.0f});
    // A rate of 0 across keeps the full width and 1 upward lets the height follow the percentage,
    // so 60 percent shows the lower three fifths.
    _fill->setBarChangeRate({0.0f, 1.0f});
    _fill->setAnchorPoint(image->getAnchorPoint());
    // The picture's position counts from its own parent, but the bar hangs on the root, so the
    // point goes through world coordinates into the root's.
    _fill->setPosition(
        root->convertToNodeSpace(image->getParent()->convertToWorldSpace(image->getPosition())));
    _fill->setScaleX(image->getScaleX());
    _fill->setScaleY(image->getScaleY());
    const int z = image->getLocalZOrder();
    root->addChild(_fill, z);
    image->setVisible(false);
    // The bar takes the picture's z-order, so the number goes one higher to stay readable in front
    // of it.
    if (_count != nullptr) _count->setLocalZOrder(z + 1);
}

void LifeShopDialog::setUpSlot(int slot) {
    Slot& s = _slots[slot];
    engine::Node* item = seek("booster_" + std::to_string(slot + 1));
    // The count is stored before the check for the button, so a booster without a button still
    // shows how many are left.
    s.count = seekIn(item, "lbl_num");
    s.use = seekIn<engine::Button>(item, "btn_use");
    s.label = seekIn(s.use, "label");
    if (s.use == nullptr) return;
    // The button's listener holds the dialog weakly: it neither keeps the dialog alive nor calls
    // into one that is gone.
    engine::WeakRef<LifeShopDialog> self(this);
    s.use->addClickEventListener([self, slot](engine::Ref*) {
        if (LifeShopDialog* shop = self.get()) shop->onUsePressed(slot);
    });
}

// Lives

void LifeShopDialog::refresh() {
    GameData* data = GameData::getInstance();
    const int lives = data->getEnergy();
    const bool full = lives >= GameData::MAX_ENERGY;
    setShown(_full, full);
    setShown(_textFull, full);
    setShown(_text, !full);
    setShown(_time, !full);
    setLabelText(_count,
                 full ? Localization::getInstance()->getString("HeartMax") : std::to_string(lives));
    // Three lives give 3 * 20 = 60 percent, five give 100.
    if (_fill != nullptr) _fill->setPercentage(static_cast<float>(lives) * PERCENT_PER_LIFE);
    for (size_t slot = 0; slot < _slots.size(); ++slot)
        setLabelText(_slots[slot].count, std::to_string(data->getBoosterCount(BOOSTERS[slot])));
    showButtonWords();
}

// "Buy" or "Use" by the count. They are the same English words in every
// language (the shop's buttons are drawn for them).
void LifeShopDialog::showButtonWords() {
    GameData* data = GameData::getInstance();
    for (size_t slot = 0; slot < _slots.size(); ++slot)
        setLabelText(_slots[slot].label, data->getBoosterCount(BOOSTERS[slot]) < 1 ? "Buy" : "Use");
}

void LifeShopDialog::updateEnergyChargeTime(int seconds) {
    seconds = std::max(seconds, 0);
    char text[32];
    // 125 seconds become "02:05". There is no hours field, so 3600 seconds show as "60:00".
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    setLabelText(_time, text);
}

// Boosters

void LifeShopDialog::onUsePressed(int slot) {
    if (slot < 0 || slot >= static_cast<int>(_slots.size())) return;
    // The sound comes before the check for full lives, so a press at five lives is heard although
    // nothing follows.
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    if (GameData::getInstance()->getEnergy() >= GameData::MAX_ENERGY) return;
    engine::WeakRef<LifeShopDialog> self(this);
    Util::doButtonClick(_slots[slot].use, [self, slot] {
        LifeShopDialog* shop = self.get();
        if (shop == nullptr) return;
        const int booster = BOOSTERS[slot];
        // The count is read when the click effect calls back, not at the press, so the choice
        // between buying and using rests on the current number.
        if (GameData::getInstance()->getBoosterCount(booster) < 1)
            shop->openCoinShop();
        else
            shop->onClickUse(booster);
    });
}

void LifeShopDialog::openCoinShop() {
    CoinShopDialog* shop = CoinShopDialog::create(CoinShopDialog::TAB_ITEMS);
    if (shop == nullptr) return;
    engine::WeakRef<LifeShopDialog> self(this);
    // Buying changes the counts while this dialog stays open underneath, so they are read again on
    // closing; otherwise a button could still say "Buy" for a booster just bought.
    shop->onCloseListener = [self] {
        if (LifeShopDialog* lifeShop = self.get()) lifeShop->refresh();
    };
    shop->show(this, COIN_SHOP_Z_ORDER);
}

void LifeShopDialog::onClickUse(int booster) {
    GameData* data = GameData::getInstance();
    if (booster == BOOSTER_LIFE_5) {
        data->plusEnergy(5);
        data->decBoosterCount(BOOSTER_LIFE_5);
    } else {
        data->plusEnergy(1);
        data->decBoosterCount(BOOSTER_LIFE_1);
    }
    data->setLastEnergyTime(Clock::now());
    // Comes after the lives and the count have changed, since it draws what GameData holds now.
    refresh();
    setShown(_play, true);
}

void LifeShopDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_title, texts->getString("UIGetMoreLives"));
    // Only the word for full lives depends on the language; below that the label holds a number,
    // which is left alone.
    if (GameData::getInstance()->getEnergy() >= GameData::MAX_ENERGY)
        setLabelText(_count, texts->getString("HeartMax"));
    setLabelText(_text, texts->getString("NoMoreHeart"));
    setLabelText(_textFull, texts->getString("PurchaseHeartSucceed"));
    // The boosters' words stay "Buy" / "Use" by their counts: a new language
    // must not turn a "Buy" into a "Use" for a booster the player has none of.
    showButtonWords();
}
