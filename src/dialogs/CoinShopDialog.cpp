/*
 * Builds the shop popup from its scene, wires its presses and sells against the coins and daily
 * allowances kept in GameData. initWithTab finds the tab contents first, since items and packs are
 * looked up inside them, and selects a tab last, when the nodes it fills are known. An item press
 * opens a purchase dialog or gives the shop's place to a message; a pack press spends an
 * allowance, then refreshes that pack through resetShopState. The video's coins arrive separately,
 * through the static rewardedVideoFinish.
 */
#include "dialogs/CoinShopDialog.h"

#include <memory>
#include <string>

#include "app/AdsControl.h"
#include "app/TambleBridge.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/MessageDialog.h"
#include "dialogs/PurchaseItemDialog.h"
#include "dialogs/ShopArt.h"
#include "engine/Actions.h"
#include "engine/Random.h"
#include "engine/ScrollView.h"
#include "engine/Widgets.h"
#include "meta/GameData.h"
#include "meta/Localization.h"
#include "meta/SoundManager.h"
#include "meta/TextKeys.h"

namespace {

// The notes of the coins tab are fixed English.
constexpr const char* kInfoTitle = "Info";
constexpr const char* kNoAdsLeft = "Today you can not click on ads to get diamonds.";
constexpr const char* kNoGiftLeft = "You have get today's free gold coins.";
constexpr const char* kAdsTitle = "Ads Info";
constexpr const char* kAdsNotReady = "Ads not ready!";

// Marks the badge wobble among a node's actions, so that resetShopState can stop it without
// keeping a pointer to it.
constexpr int kWobbleTag = 0x574f424c;

}  // namespace

CoinShopDialog* CoinShopDialog::_instance = nullptr;

// Creation

CoinShopDialog* CoinShopDialog::create(TAB tab) {
    auto* dialog = new CoinShopDialog();
    // A failed init gives back the one reference that new made, which destroys the dialog. On
    // success autorelease takes that reference over, so the caller has to show or retain the shop
    // to keep it.
    if (!dialog->initWithTab(tab)) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

CoinShopDialog::~CoinShopDialog() {
    // A newer shop may already have taken _instance while this one was closing; without the test,
    // the older shop's end would wipe the newer one's entry.
    if (_instance == this) _instance = nullptr;
}

bool CoinShopDialog::initWithTab(TAB tab) {
    if (!initWithScene(SCENE_FILE, true)) return false;
    _instance = this;
    addClosingButton(seek<engine::Button>("btn_close"));
    setUpTabs();
    setUpItems();
    setUpPacks();
    // Values other than TAB_ITEMS open the coins tab. This calls setTab and not changeTab, because
    // _tab starts as TAB_COINS and changeTab would take the default tab for already open and show
    // nothing.
    setTab(tab == TAB_ITEMS ? TAB_ITEMS : TAB_COINS);
    return true;
}

void CoinShopDialog::setUpTabs() {
    // The listeners keep a weak reference and resolve it at the press, so they neither keep the
    // shop alive nor reach one that is gone.
    engine::WeakRef<CoinShopDialog> self(this);
    for (int i = 0; i < 2; ++i) {
        // Scene names count from 1 and the arrays from 0: index 0 is "tab_title_1" and the items
        // tab.
        const std::string number = std::to_string(i + 1);
        _tabTitles[i] = seek("tab_title_" + number);
        _tabSelectors[i] = seek("tab_selector_" + number);
        setShown(_tabSelectors[i], false);
        if (auto* button = seek<engine::Widget>("tab_button_" + number)) {
            const TAB tab = i == 0 ? TAB_ITEMS : TAB_COINS;
            button->addClickEventListener([self, tab](engine::Ref*) {
                if (CoinShopDialog* shop = self.get()) shop->changeTab(tab);
            });
        }
    }
    _tabContents[TAB_ITEMS] = seek("items");
    _tabContents[TAB_COINS] = seek("coins");
}

void CoinShopDialog::setUpItems() {
    engine::Node* list = seekIn(_tabContents[TAB_ITEMS], "ScrollView");
    // The list opens at its first booster.
    if (auto* view = dynamic_cast<engine::ScrollView*>(list)) view->jumpToTop();
    engine::WeakRef<CoinShopDialog> self(this);
    for (int code = 0; code < BOOSTER_COUNT; ++code) {
        engine::Node* item = seekIn(list, "item" + std::to_string(code + 1));
        ShopArt::showPicture(seekIn(item, "image"), ShopArt::boosterPictureName(code));
        _itemNames[code] = seekIn(item, "label");
        setLabelText(seekIn(item, "cost"), std::to_string(gItemCosts[code]));
        // The whole item node is the press target, so an item that is no widget still shows its
        // picture and price but cannot be pressed.
        if (auto* button = dynamic_cast<engine::Widget*>(item)) {
            button->addClickEventListener([self, code](engine::Ref*) {
                if (CoinShopDialog* shop = self.get()) shop->onItemPressed(code);
            });
        }
    }
}

void CoinShopDialog::setUpPacks() {
    engine::WeakRef<CoinShopDialog> self(this);
    for (int j = 0; j < PACK_COUNT; ++j) {
        Pack& pack = _packs[j];
        pack.node = seekIn(_tabContents[TAB_COINS], "pack" + std::to_string(j + 1));
        setLabelText(seekIn(pack.node, "lbl_count"), std::to_string(COIN_PACKS[j].coins));
        pack.button = seekIn<engine::Button>(pack.node, "button");
        if (pack.button != nullptr) {
            pack.button->addClickEventListener([self, j](engine::Ref*) {
                if (CoinShopDialog* shop = self.get()) shop->onPackPressed(j);
            });
        }
        // The gift has no badge: its one a day is said by the button alone.
        if (j < 2) {
            pack.badge = seekIn(pack.node, "img_num");
            pack.badgeLabel = seekIn(pack.badge, "lbl_num");
        }
        // Sets the first button and badge state, so it has to follow the lookups above.
        resetShopState(j);
    }
}

// Tabs

void CoinShopDialog::setTab(TAB t) {
    if (t != TAB_ITEMS && t != TAB_COINS) return;
    for (int i = 0; i < 2; ++i) {
        setShown(_tabSelectors[i], i == t);
        setShown(_tabContents[i], i == t);
    }
    // Set before onLanguageChanged, which reads _tab to decide whether the booster names need
    // their texts.
    _tab = t;
    onLanguageChanged();
}

void CoinShopDialog::changeTab(TAB t) {
    if (t == _tab || (t != TAB_ITEMS && t != TAB_COINS)) return;
    SoundManager::playEffectSound(SoundManager::SE_BUTTON);
    setTab(t);
}

// Purchases

void CoinShopDialog::onItemPressed(int code) {
    if (code < 0 || code >= BOOSTER_COUNT || isClosing()) return;
    // Having exactly the price is enough: with 30 coins a booster at 30 opens the purchase dialog,
    // one at 31 the message. No coins are taken here.
    if (GameData::getInstance()->getCoin() < gItemCosts[code]) {
        replaceWithMessage();
        return;
    }
    if (PurchaseItemDialog* purchase = PurchaseItemDialog::createWithType(code))
        purchase->show(this, Z_PURCHASE);
}

void CoinShopDialog::replaceWithMessage() {
    engine::Node* parent = getParent();
    if (parent == nullptr) return;
    // Made before the close listener is moved away, so that a failure here leaves the shop open
    // with its listener intact.
    MessageDialog* message = MessageDialog::createWithType(MessageDialog::MESSAGE_BUY_GOLD);
    if (message == nullptr) return;
    const int z = getLocalZOrder();
    // The opener's close listener goes with the shop's place: to the new
    // shop if the player says yes, else it runs when the message has gone.
    auto opener = std::make_shared<std::function<void()>>(std::move(onCloseListener));
    // A moved-from std::function may still hold something; clearing it makes sure that close()
    // below does not report to the opener too early.
    onCloseListener = nullptr;
    // The message stores this listener itself, so a strong reference in it would keep the message
    // alive in a cycle.
    engine::WeakRef<MessageDialog> place(message);
    message->setOnOKListener([place, opener, z] {
        MessageDialog* m = place.get();
        engine::Node* where = m != nullptr ? m->getParent() : nullptr;
        CoinShopDialog* shop = where != nullptr ? CoinShopDialog::create(TAB_COINS) : nullptr;
        if (shop == nullptr) return;
        // Both listeners share one holder. Emptying it here makes the message's close listener do
        // nothing, and the new shop reports to the opener instead. If no shop could be made, the
        // holder stays full and the message reports when it closes.
        shop->onCloseListener = std::move(*opener);
        *opener = nullptr;
        shop->show(where, z);
    });
    message->onCloseListener = [opener] {
        if (!*opener) return;
        // Moved to a local and the holder emptied before the call, so that the opener is told once
        // even if the call leads back here.
        std::function<void()> listener = std::move(*opener);
        *opener = nullptr;
        listener();
    };
    message->show(parent, z);
    close();
}

void CoinShopDialog::onPackPressed(int pack) {
    if (pack < 0 || pack >= PACK_COUNT || isClosing()) return;
    GameData* data = GameData::getInstance();
    const CoinPack& offer = COIN_PACKS[pack];
    // The allowance is read again at the press, since the button only shows its state at the last
    // refresh. The refresh in this branch brings a stale button up to date.
    if (data->getTodayAvailableAds(offer.adKind) < 1) {
        openMessageBox(kInfoTitle, pack < 2 ? kNoAdsLeft : kNoGiftLeft);
        resetShopState(pack);
        return;
    }
    if (pack == 0) {
        if (!TambleBridge::hasInterstitialAd()) {
            openMessageBox(kAdsTitle, kAdsNotReady);
            return;
        }
        AdsControl::delayFullAds(0, 0);
        // The day's count and the coins reach the file with one flush.
        data->setTodayAdsClick(offer.adKind);
        data->plusCoin(offer.coins);
    } else if (pack == 1) {
        if (!TambleBridge::hasRewardVideoAds()) {
            openMessageBox(kAdsTitle, kAdsNotReady);
            return;
        }
        data->setTodayAdsClick(offer.adKind);
        // No coins are added here: rewardedVideoFinish pays REWARDED_VIDEO_COINS. The label shows
        // COIN_PACKS[1].coins, so the two values (both 50) must change together.
        TambleBridge::showRewardVideoAds(1);
    } else {
        data->setTodayAdsClick(offer.adKind);
        data->plusCoin(offer.coins);
    }
    resetShopState(pack);
}

void CoinShopDialog::resetShopState(int pack) {
    if (pack < 0 || pack >= PACK_COUNT) return;
    Pack& p = _packs[pack];
    const int left = GameData::getInstance()->getTodayAvailableAds(COIN_PACKS[pack].adKind);
    if (p.button != nullptr) p.button->setEnabled(left >= 1);
    if (pack >= 2) return;
    setLabelText(p.badgeLabel, std::to_string(left));
    if (p.badge == nullptr) return;
    // Without this stop, each refresh would add another endless wobble to the badge. The scale is
    // then reset because the stop can fall in mid-squash, say at 1.2 by 0.8.
    p.badge->stopActionByTag(kWobbleTag);
    p.badge->setScale(1.0f);
    if (left >= 1) startWobble(p.badge);
}

void CoinShopDialog::startWobble(engine::Node* badge) {
    // Each badge waits its own while, so the two never wobble together.
    const float wait = 0.5f + engine::Random::getInstance()->random01();
    // Width and height swing in opposite directions by shrinking amounts for 0.94 seconds and end
    // at 1.0, so the next round starts without a jump. The wait is part of the repeated sequence:
    // a wait of 0.9 gives a round of 1.84 seconds, the same until the next refresh draws a new
    // one.
    auto* once = engine::Sequence::create({
        engine::DelayTime::create(wait),
        engine::ScaleTo::create(0.08f, 1.2f, 0.8f),
        engine::ScaleTo::create(0.08f, 0.8f, 1.2f),
        engine::ScaleTo::create(0.1f, 1.15f, 0.85f),
        engine::ScaleTo::create(0.1f, 0.9f, 1.1f),
        engine::ScaleTo::create(0.13f, 1.1f, 0.9f),
        engine::ScaleTo::create(0.13f, 0.9f, 1.1f),
        engine::ScaleTo::create(0.16f, 1.05f, 0.95f),
        engine::ScaleTo::create(0.16f, 1.0f, 1.0f),
    });
    engine::Action* wobble = engine::RepeatForever::create(once);
    // The tag goes on the outer repeat, as that is the action the badge runs and stopActionByTag
    // looks for.
    wobble->setTag(kWobbleTag);
    badge->runAction(wobble);
}

void CoinShopDialog::openMessageBox(const char* title, const char* message) {
    MessageBoxDialog* box = MessageBoxDialog::create();
    if (box == nullptr) return;
    box->setTitle(title);
    box->setMessage(message);
    box->show(this, Z_MESSAGE_BOX);
}

// Rewarded video

void CoinShopDialog::rewardedVideoFinish() {
    GameData::getInstance()->plusCoin(REWARDED_VIDEO_COINS);
}

void CoinShopDialog::onLanguageChanged() {
    Localization* texts = Localization::getInstance();
    setLabelText(_tabTitles[0], texts->getString("TxtStoreTabItem"));
    setLabelText(_tabTitles[1], texts->getString("TxtStoreTabCoin"));
    // Names are written only while the items tab is selected. A language change on the coins tab
    // reaches them later, when setTab selects the items and calls this again.
    if (_tab != TAB_ITEMS) return;
    for (int code = 0; code < BOOSTER_COUNT; ++code)
        setLabelText(_itemNames[code], texts->getString(gBoosterNameKeys[code]));
}
