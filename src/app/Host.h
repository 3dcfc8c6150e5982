#pragma once
// The app's host side: the ad network, the store page, analytics and app
// functions that live outside the game. On the phone that is the Java layer
// of the app (AndroidHost, over JNI); on the desktop there is no ad network
// and DesktopHost answers like a host without one. The game never calls a
// host directly: TambleBridge forwards to the installed one.
//
// Every operation is one host call; the answers are false, 0 or empty text
// whenever the host cannot answer.

#include <memory>
#include <string>

class Host {
public:
    // The installed host; a DesktopHost until another is installed.
    static Host* getInstance();
    // Installs a host (taking ownership); null restores the desktop one.
    static void setInstance(std::unique_ptr<Host> host);

    virtual ~Host() = default;

    // Ads
    virtual void showBanner() = 0;
    virtual void hideBanner() = 0;
    virtual bool hasInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void delayShowInterstitial(float delay) = 0;
    virtual void delayShowInterstitial(float delay, int kind) = 0;
    virtual bool hasRewardVideoAds() = 0;
    virtual void showRewardVideoAds(int kind) = 0;
    virtual void showRewardVideoAds(const std::string& text, int kind) = 0;

    // App
    // Level analytics: event 0 = started, 1 = won, 2 = lost.
    virtual void sendLevelLog(int level, int event) = 0;
    virtual void restartApp() = 0;

    // Store page and app functions
    virtual void rateApp() = 0;
    virtual void exitAlert() = 0;
    virtual void showPopWindow() = 0;
    virtual std::string getVersion() = 0;
};
