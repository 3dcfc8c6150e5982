/*
 * Answers the game's host requests on the desktop, mostly by logging them, and keeps the
 * process-wide slots for the current host and the exit handler. Level events are formatted as JSON
 * and appended to a file. A rewarded video is simulated with flags: startVideo() marks it as
 * showing, and finishRewardedVideo(), called directly or from a scheduled callback, clears the
 * mark and reports the reward through TambleBridge. Nothing is paid unless ads were first set
 * ready.
 */
#include "app/DesktopHost.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <utility>

#include "app/TambleBridge.h"
#include "engine/Director.h"
#include "engine/FileService.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "meta/Clock.h"

const char* const DesktopHost::ANALYTICS_FILE = "analytics.jsonl";

namespace {

// A function-local static, so the slot exists from its first use whatever order other globals are
// initialised in.
std::unique_ptr<Host>& installedHost() {
    static std::unique_ptr<Host> host;
    return host;
}

const char* eventName(int event) {
    switch (event) {
        case 0:
            return "start";
        case 1:
            return "win";
        case 2:
            return "loss";
        default:
            return "unknown";
    }
}

}  // namespace

Host* Host::getInstance() {
    std::unique_ptr<Host>& host = installedHost();
    // An empty slot is filled with a default DesktopHost, so callers get a host even after
    // setInstance(nullptr).
    if (!host) host = std::make_unique<DesktopHost>();
    return host.get();
}

void Host::setInstance(std::unique_ptr<Host> host) {
    // The previous host is destroyed here, so pointers from earlier getInstance() calls must not
    // be kept across a replacement.
    installedHost() = std::move(host);
}

DesktopHost::DesktopHost(std::string folder) : _folder(std::move(folder)) {}

// The folder is looked up on each call, not cached. "data" and "data/" both give
// "data/analytics.jsonl".
std::string DesktopHost::getAnalyticsPath() const {
    std::string folder =
        _folder.empty() ? engine::FileService::getInstance()->getWritablePath() : _folder;
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + ANALYTICS_FILE;
}

// Ads

void DesktopHost::showBanner() {
    engine::logInfo("host: showBanner (no ad network)");
}
void DesktopHost::hideBanner() {
    engine::logInfo("host: hideBanner (no ad network)");
}

bool DesktopHost::hasInterstitial() {
    engine::logInfo("host: hasInterstitial -> %s",
                    _adsReady ? "true (told so)" : "false (no ad network)");
    return _adsReady;
}

void DesktopHost::showInterstitial() {
    engine::logInfo("host: showInterstitial ignored (no ad network)");
}

void DesktopHost::delayShowInterstitial(float delay) {
    engine::logInfo("host: delayShowInterstitial %.2f ignored (no ad network)",
                    static_cast<double>(delay));
}

void DesktopHost::delayShowInterstitial(float delay, int kind) {
    engine::logInfo("host: delayShowInterstitial %.2f kind %d ignored (no ad network)",
                    static_cast<double>(delay), kind);
}

bool DesktopHost::hasRewardVideoAds() {
    engine::logInfo("host: hasRewardVideoAds -> %s",
                    _adsReady ? "true (told so)" : "false (no ad network)");
    return _adsReady;
}

void DesktopHost::showRewardVideoAds(int kind) {
    if (!_adsReady) {
        engine::logInfo("host: showRewardVideoAds kind %d ignored (no ad network)", kind);
        return;
    }
    startVideo(kind);
}

// The text appears in the log when the request is ignored; a video that does start is told apart
// by kind alone.
void DesktopHost::showRewardVideoAds(const std::string& text, int kind) {
    if (!_adsReady) {
        engine::logInfo("host: showRewardVideoAds \"%s\" kind %d ignored (no ad network)",
                        text.c_str(), kind);
        return;
    }
    startVideo(kind);
}

// Ads for tests

void DesktopHost::setAdsReady(bool ready) {
    _adsReady = ready;
    // Withdrawing the ads also drops a video in progress, so a delivery already scheduled finds
    // nothing showing and pays nothing.
    if (!ready) _videoShowing = false;
}

void DesktopHost::startVideo(int kind) {
    engine::logInfo("host: rewarded video kind %d showing (none is played)", kind);
    _videoShowing = true;
    // Without automatic delivery the video stays showing until finishRewardedVideo() is called or
    // the ads are withdrawn.
    if (!_deliverRewards) return;
    // Paid after the call that showed the video has returned, as a real
    // host pays when the video ends. The host is looked up again then: it
    // may have been replaced meanwhile.
    engine::Director::getInstance()->getScheduler()->schedule(
        [](float) {
            // A replacement of another type fails the cast and is left alone; a fresh DesktopHost
            // has no video showing, so it pays nothing either.
            if (auto* host = dynamic_cast<DesktopHost*>(Host::getInstance()))
                host->finishRewardedVideo();
        },
        nullptr, "desktop-host-video", 0.0f, 1);
}

bool DesktopHost::finishRewardedVideo() {
    if (!_videoShowing) {
        engine::logInfo("host: no rewarded video is showing: no reward");
        return false;
    }
    // Cleared before the reward call, so one video pays once and a video started by the reward
    // handler keeps its own mark.
    _videoShowing = false;
    engine::logInfo("host: rewarded video watched to the end");
    TambleBridge::onRewardedVideoFinished();
    return true;
}

// App

std::string DesktopHost::formatLevelEvent(long long unixTime, int level, int event) {
    std::time_t raw = static_cast<std::time_t>(unixTime);
    std::tm utc{};
    // This text remains when gmtime_r() cannot convert the time, so the line is still valid JSON;
    // the "unix" field keeps the number as given.
    char stamp[32] = "1970-01-01T00:00:00Z";
    if (gmtime_r(&raw, &utc) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    }
    // Roomy enough for the longest values: the fixed text, stamp, three numbers and event name
    // together stay below 192 bytes. Time 0, level 3, event 1 gives
    // {"time":"1970-01-01T00:00:00Z","unix":0,"level":3,"event":"win","code":1}.
    char line[192];
    std::snprintf(line, sizeof line,
                  "{\"time\":\"%s\",\"unix\":%lld,\"level\":%d,\"event\":\"%s\",\"code\":%d}",
                  stamp, unixTime, level, eventName(event), event);
    return line;
}

void DesktopHost::sendLevelLog(int level, int event) {
    std::string path = getAnalyticsPath();
    if (path.empty()) {
        engine::logWarning("host: level %d event %d not recorded: no writable folder", level,
                           event);
        return;
    }
    // Appended and flushed line by line: a crash loses at most the line
    // being written, never the funnel recorded so far.
    std::ofstream out(path, std::ios::out | std::ios::app | std::ios::binary);
    out << formatLevelEvent(static_cast<long long>(Clock::now()), level, event) << '\n';
    out.flush();
    // Catches a failed open as well as a failed write, since output to a stream that did not open
    // leaves it in the failed state.
    if (!out) engine::logError("%s: could not append the level %d event", path.c_str(), level);
}

void DesktopHost::restartApp() {
    engine::logInfo("host: restartApp ignored on the desktop");
}

// Store page and app functions

void DesktopHost::rateApp() {
    engine::logInfo("host: rateApp (no store page on the desktop)");
}
namespace {
// Static rather than a member of the host, so replacing the host leaves the handler in place.
std::function<void()>& exitHandler() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

void DesktopHost::setExitHandler(std::function<void()> handler) {
    exitHandler() = std::move(handler);
}

bool DesktopHost::hasExitHandler() {
    return static_cast<bool>(exitHandler());
}

void DesktopHost::exitAlert() {
    engine::logInfo("host: exitAlert");
    // A copy: the handler may install another one while it runs.
    if (std::function<void()> handler = exitHandler()) handler();
}
void DesktopHost::showPopWindow() {
    engine::logInfo("host: showPopWindow");
}

std::string DesktopHost::getVersion() {
    engine::logInfo("host: getVersion -> empty on the desktop");
    return {};
}
