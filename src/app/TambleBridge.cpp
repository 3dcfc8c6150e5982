/*
 * Forwards each game call to whichever Host is installed at that moment, and carries one report
 * the other way. The host is looked up anew for every call, so no pointer to a replaced one is
 * kept here. The reward handler is the only state: setRewardHandler() fills it and
 * onRewardedVideoFinished() runs it.
 */
#include "app/TambleBridge.h"

#include <utility>

#include "app/Host.h"
#include "engine/Log.h"

// Ads

void TambleBridge::showBanner() {
    Host::getInstance()->showBanner();
}
void TambleBridge::hideBanner() {
    Host::getInstance()->hideBanner();
}
bool TambleBridge::hasInterstitialAd() {
    return Host::getInstance()->hasInterstitial();
}
void TambleBridge::showInterstitialAd() {
    Host::getInstance()->showInterstitial();
}

void TambleBridge::delayShowInterstitialAd(float delay) {
    Host::getInstance()->delayShowInterstitial(delay);
}

void TambleBridge::delayShowInterstitialAd(float delay, int kind) {
    Host::getInstance()->delayShowInterstitial(delay, kind);
}

bool TambleBridge::hasRewardVideoAds() {
    return Host::getInstance()->hasRewardVideoAds();
}
void TambleBridge::showRewardVideoAds(int kind) {
    Host::getInstance()->showRewardVideoAds(kind);
}

void TambleBridge::showRewardVideoAds(const std::string& text, int kind) {
    Host::getInstance()->showRewardVideoAds(text, kind);
}

// Analytics and app

void TambleBridge::sendUMEvent(int level, int event) {
    Host::getInstance()->sendLevelLog(level, event);
}

void TambleBridge::restartApp() {
    Host::getInstance()->restartApp();
}
void TambleBridge::rateApp() {
    Host::getInstance()->rateApp();
}
void TambleBridge::exitCP() {
    Host::getInstance()->exitAlert();
}
void TambleBridge::showPopWindow() {
    Host::getInstance()->showPopWindow();
}
std::string TambleBridge::getVersion() {
    return Host::getInstance()->getVersion();
}

// Rewarded video

TambleBridge::RewardHandler TambleBridge::_rewardHandler;

// Replaces any earlier handler; passing an empty one brings back the log-only behaviour.
void TambleBridge::setRewardHandler(RewardHandler handler) {
    _rewardHandler = std::move(handler);
}

void TambleBridge::onRewardedVideoFinished() {
    if (!_rewardHandler) {
        engine::logWarning("host: a rewarded video finished, but nothing is there to pay it");
        return;
    }
    // Runs at once on the reporting thread, and the handler stays installed for the next video.
    _rewardHandler();
}
