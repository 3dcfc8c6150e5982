#pragma once
// The host of a desktop build: there is no ad network, so by default nothing
// is ready and no ad is ever shown; every request is logged. For tests and
// the headless player the host can be told to report both kinds of ad ready
// and to report a rewarded video as watched to the end (see "Ads for
// tests"); no ad is shown and no network is asked even then. Level analytics are kept
// for the level designer as one JSON object per line in "analytics.jsonl" in
// the writable data folder:
//   {"time":"2026-12-23T06:40:00Z","unix":1798008000,"level":12,"event":"start","code":0}
// so the start / win / loss funnel of every level can be read with any JSON
// tool. Unknown event codes are kept with "event":"unknown".

#include <functional>
#include <string>

#include "app/Host.h"

class DesktopHost : public Host {
public:
    // The analytics file: "analytics.jsonl" in the given folder, or in the
    // file service's writable folder when folder is empty.
    explicit DesktopHost(std::string folder = {});

    static const char* const ANALYTICS_FILE;
    // The full path of the analytics file; empty when there is no folder.
    std::string getAnalyticsPath() const;

    // Ads
    void showBanner() override;
    void hideBanner() override;
    bool hasInterstitial() override;
    void showInterstitial() override;
    void delayShowInterstitial(float delay) override;
    void delayShowInterstitial(float delay, int kind) override;
    bool hasRewardVideoAds() override;
    void showRewardVideoAds(int kind) override;
    void showRewardVideoAds(const std::string& text, int kind) override;

    // Ads for tests
    // Both kinds of ad reported ready (or not, the default). A video shown
    // while ready is "showing" until finishRewardedVideo().
    void setAdsReady(bool ready);
    bool isAdsReady() const { return _adsReady; }
    // When set, a video shown while ready is reported finished on the next
    // frame, as a player who watches every video to the end (the Director's
    // scheduler brings it; the window's --ads reward).
    void setDeliverRewards(bool deliver) { _deliverRewards = deliver; }
    bool isDeliveringRewards() const { return _deliverRewards; }
    // The video being shown was watched to the end: the host's reward call,
    // TambleBridge::onRewardedVideoFinished(). False, and nothing is paid,
    // when no video is showing.
    bool finishRewardedVideo();
    bool isVideoShowing() const { return _videoShowing; }

    // App
    void sendLevelLog(int level, int event) override;
    void restartApp() override;

    // Store page and app functions
    void rateApp() override;
    // Runs the exit handler (the game's own exit dialog on the desktop);
    // without one the request is only logged.
    void exitAlert() override;
    void showPopWindow() override;
    std::string getVersion() override;

    // The exit alert. The services cannot open a dialog themselves, so the
    // application installs what the alert shows and takes it away when it
    // goes; it is kept across host replacements (a fresh host in a test
    // still shows the game's alert). Null: no handler.
    static void setExitHandler(std::function<void()> handler);
    static bool hasExitHandler();

    // One analytics line as written (without the line feed).
    static std::string formatLevelEvent(long long unixTime, int level, int event);

private:
    void startVideo(int kind);

    std::string _folder;
    bool _adsReady = false;
    bool _deliverRewards = false;
    bool _videoShowing = false;
};
