#pragma once
// A host that answers every call with nothing: no ads ready, no version, and
// no page, banner or alert opened. A test derives from it and overrides only
// the calls it counts. Shared by every test folder: #include
// "support/QuietHost.h".

#include <string>

#include "app/Host.h"

namespace testsupport {

class QuietHost : public Host {
public:
    void showBanner() override {}
    void hideBanner() override {}
    bool hasInterstitial() override { return false; }
    void showInterstitial() override {}
    void delayShowInterstitial(float) override {}
    void delayShowInterstitial(float, int) override {}
    bool hasRewardVideoAds() override { return false; }
    void showRewardVideoAds(int) override {}
    void showRewardVideoAds(const std::string&, int) override {}
    void sendLevelLog(int, int) override {}
    void restartApp() override {}
    void rateApp() override {}
    void exitAlert() override {}
    void showPopWindow() override {}
    std::string getVersion() override { return ""; }
};

}  // namespace testsupport
