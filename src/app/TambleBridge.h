#pragma once
// The game's one door to the app's host side: ads, rating, analytics and app
// functions. Every call goes to the installed Host (the Java layer on the
// phone, a host without an ad network on the desktop); the answers are false
// or empty whenever the host cannot give one.

#include <functional>
#include <string>

class TambleBridge {
public:
    // Ads
    static void showBanner();
    static void hideBanner();
    static bool hasInterstitialAd();
    static void showInterstitialAd();
    static void delayShowInterstitialAd(float delay);
    static void delayShowInterstitialAd(float delay, int kind);
    static bool hasRewardVideoAds();
    static void showRewardVideoAds(int kind);
    static void showRewardVideoAds(const std::string& text, int kind);

    // Level analytics: event 0 when a level starts, 1 when it is won, 2 when
    // it is lost.
    static void sendUMEvent(int level, int event);

    // App
    static void restartApp();
    static void rateApp();
    // The host's own "really leave?" alert (the back key on the map).
    static void exitCP();
    static void showPopWindow();
    static std::string getVersion();

    // The host reports a rewarded video watched to the end. The reward is
    // the game's business (the coin shop pays it), so the bridge only passes
    // the report on to the handler that start-up installs; without one the
    // report is logged and pays nothing, and the video is never paid twice.
    using RewardHandler = std::function<void()>;
    static void setRewardHandler(RewardHandler handler);
    static void onRewardedVideoFinished();

private:
    static RewardHandler _rewardHandler;
};
