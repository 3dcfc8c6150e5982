#pragma once
// CoinShopDialog: the shop with two tabs, the ten boosters for coins and the
// three coin packs (an interstitial ad, a rewarded video, a free gift), each
// pack with its own daily allowance.
//
// The items tab sells through PurchaseItemDialog; a booster the player
// cannot pay for replaces the shop with the "buy coins?" message, whose OK
// opens a new shop on the coins tab in its place. The opener of a shop
// learns that the shop is gone through the popup's onCloseListener, and it
// learns it once, when the last shop of such a chain has closed: the
// listener goes with the shop's place to the message and on to the shop
// that follows it (a "no" to the message runs it when the message closes).
//
// The rewarded video pays later, when the host says it was watched, and the
// shop may be long gone then: rewardedVideoFinish() is static and needs no
// shop.
//
// Sections: creation · tabs · purchases · rewarded video · texts.

#include <array>

#include "dialogs/SceneDialog.h"
#include "engine/Ref.h"
#include "level/Vocabulary.h"

namespace engine {
class Button;
class Node;
}  // namespace engine

class CoinShopDialog : public SceneDialog {
public:
    enum TAB : int {
        TAB_ITEMS = 0,
        TAB_COINS = 1,
    };

    static constexpr const char* SCENE_FILE = "scene/CoinShop.csb";
    static constexpr int PACK_COUNT = 3;
    // The z-orders of what the shop opens over itself.
    static constexpr int Z_PURCHASE = 1;
    static constexpr int Z_MESSAGE_BOX = 2;

    // A coin pack of the coins tab: the ad kind whose daily allowance it
    // spends (GameData) and the coins it pays.
    struct CoinPack {
        int adKind;
        int coins;
    };
    static constexpr std::array<CoinPack, PACK_COUNT> COIN_PACKS{{{0, 10}, {1, 50}, {2, 10}}};
    // What the rewarded video of the second pack pays when it was watched.
    static constexpr int REWARDED_VIDEO_COINS = 50;

    // Creation
    // A shop opened on tab; null when the layer cannot be made. It becomes
    // _instance.
    static CoinShopDialog* create(TAB tab = TAB_COINS);
    bool initWithTab(TAB tab);
    ~CoinShopDialog() override;
    // The newest shop while it lives; null once it has been destroyed (an
    // older shop still open does not take the place back).
    static CoinShopDialog* _instance;

    // Tabs
    // Selects t without a sound (the selector, the content, the texts).
    void setTab(TAB t);
    // The player's press on a tab: nothing on the current tab, else
    // SE_BUTTON and setTab(t).
    void changeTab(TAB t);
    TAB getTab() const { return _tab; }

    // Purchases
    // A press on the item of booster code (0..9): the purchase dialog over
    // the shop, or the "buy coins?" message in the shop's place when the
    // coins do not reach the price. Other codes do nothing.
    void onItemPressed(int code);
    // A press on pack index (0..2). With none of the day's allowance left:
    // the "Info" box, nothing else. With no ad ready (packs 0 and 1): the
    // "Ads Info" box, nothing spent. Otherwise the pack is taken: the
    // allowance goes down and the coins come at once (the interstitial, the
    // gift) or with the finished video.
    void onPackPressed(int pack);
    // The pack's button and badge after a change of its allowance: disabled
    // at none left; the count and the wobble on the badges of packs 0 and 1.
    void resetShopState(int pack);

    // Rewarded video
    // Pays REWARDED_VIDEO_COINS. Uses no shop, so the host's report may come
    // at any time, with or without a shop on screen.
    static void rewardedVideoFinish();

    void onLanguageChanged() override;

private:
    struct Pack {
        engine::Node* node = nullptr;
        engine::Button* button = nullptr;
        engine::Node* badge = nullptr;  // "img_num"
        engine::Node* badgeLabel = nullptr;
    };

    void setUpTabs();
    void setUpItems();
    void setUpPacks();
    void replaceWithMessage();
    void openMessageBox(const char* title, const char* message);
    static void startWobble(engine::Node* badge);

    TAB _tab = TAB_COINS;
    std::array<engine::Node*, 2> _tabTitles{};
    std::array<engine::Node*, 2> _tabSelectors{};
    std::array<engine::Node*, 2> _tabContents{};
    std::array<engine::Node*, BOOSTER_COUNT> _itemNames{};
    std::array<Pack, PACK_COUNT> _packs{};
};
