#pragma once
// The shops on their fixture scene files (tests/data/dialogs), with a host
// whose ads are ready or not as a case says and which records what it was
// asked to show, the game's clock fixed at a noon in a fixed zone, and the
// game's reward handler installed as start-up installs it.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelDialogsFixture.h"
#include "app/Host.h"
#include "app/TambleBridge.h"
#include "dialogs/CoinShopDialog.h"
#include "dialogs/MessageBoxDialog.h"
#include "dialogs/MessageDialog.h"
#include "dialogs/PurchaseItemDialog.h"
#include "engine/Node.h"
#include "meta/Clock.h"
#include "meta/GameData.h"

namespace dialogstest {

// An ad network as a case wants it: what is ready, and every request.
class FakeHost : public Host {
public:
    bool interstitialReady = false;
    bool videoReady = false;
    std::vector<std::string> calls;

    void showBanner() override {}
    void hideBanner() override {}
    bool hasInterstitial() override { return interstitialReady; }
    void showInterstitial() override { calls.push_back("interstitial"); }
    void delayShowInterstitial(float delay) override {
        calls.push_back("interstitial after " + std::to_string(delay));
    }
    void delayShowInterstitial(float delay, int kind) override {
        calls.push_back("interstitial after " + std::to_string(static_cast<int>(delay)) + " kind " +
                        std::to_string(kind));
    }
    bool hasRewardVideoAds() override { return videoReady; }
    void showRewardVideoAds(int kind) override { calls.push_back("video " + std::to_string(kind)); }
    void showRewardVideoAds(const std::string& text, int kind) override {
        calls.push_back("video " + text + " " + std::to_string(kind));
    }
    void sendLevelLog(int, int) override {}
    void restartApp() override {}
    void rateApp() override {}
    void exitAlert() override {}
    void showPopWindow() override {}
    std::string getVersion() override { return ""; }
};

class ShopTest : public LevelDialogTest {
protected:
    // 2026-12-25 12:00 UTC, in a zone of UTC+8: the day changes at 16:00 UTC.
    static constexpr std::int64_t kNoonUtc = 1798200000;
    static constexpr int kUtcPlus8 = 8 * 3600;

    void SetUp() override {
        LevelDialogTest::SetUp();
        Clock::setNow(kNoonUtc);
        Clock::setUtcOffset(kUtcPlus8);
        auto fake = std::make_unique<FakeHost>();
        host = fake.get();
        Host::setInstance(std::move(fake));
        TambleBridge::setRewardHandler(&CoinShopDialog::rewardedVideoFinish);
    }
    void TearDown() override {
        TambleBridge::setRewardHandler(nullptr);
        Host::setInstance(nullptr);
        Clock::reset();
        LevelDialogTest::TearDown();
    }

    static GameData* data() { return GameData::getInstance(); }
    static void setCoins(int coins) { data()->plusCoin(coins - data()->getCoin()); }
    static int coins() { return data()->getCoin(); }

    // The popups of a type shown on parent, newest last.
    template <typename T>
    static std::vector<T*> popupsOn(const engine::Node* parent) {
        std::vector<T*> out;
        for (engine::Node* child : parent->getChildren())
            if (auto* popup = dynamic_cast<T*>(child)) out.push_back(popup);
        return out;
    }
    template <typename T>
    static T* popupOn(const engine::Node* parent) {
        std::vector<T*> all = popupsOn<T>(parent);
        return all.empty() ? nullptr : all.back();
    }

    // A shop on the scene, past its slide-in.
    CoinShopDialog* openShop(CoinShopDialog::TAB tab = CoinShopDialog::TAB_COINS) {
        return showOnScene(CoinShopDialog::create(tab));
    }
    static engine::Node* packButton(const CoinShopDialog* shop, int pack) {
        engine::Node* p = node(shop, "pack" + std::to_string(pack + 1));
        return p != nullptr ? p->getChildByName("button") : nullptr;
    }
    static engine::Node* item(const CoinShopDialog* shop, int code) {
        return node(shop, "item" + std::to_string(code + 1));
    }
    // The note the shop opened over itself, if any.
    static MessageBoxDialog* note(const CoinShopDialog* shop) {
        return popupOn<MessageBoxDialog>(shop);
    }

    FakeHost* host = nullptr;
};

}  // namespace dialogstest
