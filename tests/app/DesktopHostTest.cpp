/*
 * Drives the desktop host directly and through the bridge the game calls, and judges it by the log
 * lines it leaves, the analytics file it appends to and the reports that reach the reward handler.
 * Tests that steer a host behind the bridge give it to Host::setInstance, which takes ownership,
 * and keep a plain pointer that is valid only while that host stays installed. A rewarded video
 * follows a fixed order: ads made ready, video shown, video finished, then a single report.
 */
#include "app/DesktopHost.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../meta/MetaFixture.h"
#include "app/AdsControl.h"
#include "app/TambleBridge.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

// A missing file reads as an empty string; binary mode keeps the line ends exactly as written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DesktopHostTest : public metatest::MetaTest {
protected:
    // The installed host is dropped before the base fixture takes down its own state, so no test
    // inherits another's host.
    void TearDown() override {
        Host::setInstance(nullptr);
        MetaTest::TearDown();
    }
};

// Each query answers no or empty and each request returns without effect, yet all of them leave a
// line. Delays are logged with two decimals (1.5 as "1.50"), and the kind appears only for the
// overload that takes one.
TEST_F(DesktopHostTest, AHostWithoutAnAdNetworkHasNothingReadyAndLogsEveryRequest) {
    DesktopHost host(temp.path());
    engine::LogCapture capture;
    EXPECT_FALSE(host.hasInterstitial());
    EXPECT_FALSE(host.hasRewardVideoAds());
    EXPECT_EQ(host.getVersion(), "");
    host.showBanner();
    host.hideBanner();
    host.showInterstitial();
    host.delayShowInterstitial(1.5f);
    host.delayShowInterstitial(0.5f, 2);
    host.showRewardVideoAds(1);
    host.showRewardVideoAds("coins", 1);
    host.restartApp();
    host.rateApp();
    host.exitAlert();
    host.showPopWindow();
    for (const char* call :
         {"hasInterstitial", "hasRewardVideoAds", "getVersion", "showBanner", "hideBanner",
          "showInterstitial", "delayShowInterstitial 1.50", "delayShowInterstitial 0.50 kind 2",
          "showRewardVideoAds kind 1", "\"coins\" kind 1", "restartApp", "rateApp", "exitAlert",
          "showPopWindow"}) {
        EXPECT_TRUE(capture.contains(call)) << call << " missing from:\n" << capture.text();
    }
}

TEST_F(DesktopHostTest, LevelEventsBecomeOneJsonLineEachWithATimestamp) {
    struct Case {
        long long time;
        int level, event;
        const char* line;
    };
    // Codes 0, 1 and 2 become start, win and loss; another code, such as 9, is written as
    // "unknown" with its number kept, and a level of -1 passes through unchanged. 86399 is 23 *
    // 3600 + 59 * 60 + 59, the last second of the first day, so a slip in the time arithmetic
    // would show there.
    const Case cases[] = {
        {metatest::kNoonUtc, 12, 0,
         R"({"time":"2026-03-02T12:00:00Z","unix":1772452800,"level":12,"event":"start","code":0})"},
        {0, 1, 1, R"({"time":"1970-01-01T00:00:00Z","unix":0,"level":1,"event":"win","code":1})"},
        {86399, 300, 2,
         R"({"time":"1970-01-01T23:59:59Z","unix":86399,"level":300,"event":"loss","code":2})"},
        {5, -1, 9,
         R"({"time":"1970-01-01T00:00:05Z","unix":5,"level":-1,"event":"unknown","code":9})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopHost::formatLevelEvent(c.time, c.level, c.event), c.line);
    }
}

TEST_F(DesktopHostTest, TheFunnelIsAppendedToTheAnalyticsFileInTheWritableFolder) {
    // Set before the host is made, because a host built without a folder takes its place from the
    // file service.
    engine::FileService::getInstance()->setWritablePath(temp.path());
    DesktopHost* host = new DesktopHost();
    Host::setInstance(std::unique_ptr<Host>(host));
    const std::string path = temp.file("analytics.jsonl");
    EXPECT_EQ(host->getAnalyticsPath(), path);
    {
        // A line from an earlier run has to survive, which shows that the host appends. The block
        // closes the stream so that the line is on disk before the host writes.
        std::ofstream earlier(path, std::ios::binary);
        earlier << "{\"earlier\":true}\n";
    }
    TambleBridge::sendUMEvent(4, 0);
    // The clock stands still unless advanced, so the second event is stamped exactly 90 seconds
    // after noon, 12:01:30.
    Clock::advance(90);
    TambleBridge::sendUMEvent(4, 2);
    const std::string want = "{\"earlier\":true}\n" +
                             DesktopHost::formatLevelEvent(metatest::kNoonUtc, 4, 0) + "\n" +
                             DesktopHost::formatLevelEvent(metatest::kNoonUtc + 90, 4, 2) + "\n";
    EXPECT_EQ(readFile(path), want);
}

// Two ways to fail: no folder at all, where the message names the level and event, and a folder
// that does not exist, where it names the path that could not be written. Neither one stops the
// caller.
TEST_F(DesktopHostTest, WithoutAUsableFolderTheEventIsReportedNotLost) {
    engine::LogCapture capture;
    DesktopHost nowhere;  // the file service has no writable folder
    EXPECT_EQ(nowhere.getAnalyticsPath(), "");
    nowhere.sendLevelLog(3, 0);
    EXPECT_TRUE(capture.contains("level 3 event 0 not recorded")) << capture.text();

    // Cleared so that the second check cannot be met by the first host's message.
    capture.clear();
    DesktopHost blocked(temp.file("missing/folder"));
    blocked.sendLevelLog(3, 1);
    EXPECT_TRUE(capture.contains("missing/folder/analytics.jsonl")) << capture.text();
}

// With nothing installed, getInstance supplies a desktop host itself, so the bridge and the ad
// control work without any set-up.
TEST_F(DesktopHostTest, TheDesktopIsTheHostUntilAnotherIsInstalled) {
    EXPECT_NE(dynamic_cast<DesktopHost*>(Host::getInstance()), nullptr);
    EXPECT_FALSE(TambleBridge::hasInterstitialAd());
    EXPECT_FALSE(TambleBridge::hasRewardVideoAds());
    engine::LogCapture capture;
    AdsControl::delayFullAds(0.5f, 1);
    EXPECT_TRUE(capture.contains("delayShowInterstitial 0.50 kind 1")) << capture.text();
}

// The bridge pays nothing itself: the report goes to the one handler the
// game installed, once per finished video; without a handler it is logged.
TEST_F(DesktopHostTest, AFinishedRewardedVideoGoesToTheRewardHandlerOnce) {
    int before = GameData::getInstance()->getCoin();
    int paid = 0;
    TambleBridge::setRewardHandler([&paid] { ++paid; });
    TambleBridge::onRewardedVideoFinished();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(GameData::getInstance()->getCoin(), before) << "the bridge pays nothing itself";

    TambleBridge::setRewardHandler(nullptr);
    engine::LogCapture capture;
    TambleBridge::onRewardedVideoFinished();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(GameData::getInstance()->getCoin(), before);
    EXPECT_TRUE(capture.contains("rewarded video")) << capture.text();
}

// Walks the video through its states: a finish counts only while a video is showing, a request
// made before ads are ready shows nothing, and finishing ends the showing, so a second finish
// returns false and reports nothing.
TEST_F(DesktopHostTest, AHostToldAdsAreReadyReportsBothKindsAndOnlyAFinishedVideo) {
    auto* host = new DesktopHost(temp.path());
    Host::setInstance(std::unique_ptr<Host>(host));
    int reports = 0;
    TambleBridge::setRewardHandler([&reports] { ++reports; });
    EXPECT_FALSE(host->finishRewardedVideo()) << "no video was shown";
    TambleBridge::showRewardVideoAds(1);
    EXPECT_FALSE(host->isVideoShowing()) << "not ready: nothing shows";
    EXPECT_FALSE(host->finishRewardedVideo());
    EXPECT_EQ(reports, 0);

    host->setAdsReady(true);
    EXPECT_TRUE(TambleBridge::hasInterstitialAd());
    EXPECT_TRUE(TambleBridge::hasRewardVideoAds());
    TambleBridge::showRewardVideoAds(1);
    EXPECT_TRUE(host->isVideoShowing());
    EXPECT_EQ(reports, 0) << "reported when it has been watched, not when shown";
    EXPECT_TRUE(host->finishRewardedVideo());
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(host->finishRewardedVideo()) << "one video, one report";
    EXPECT_EQ(reports, 1);

    // Told no ad is ready again, a video being shown is gone with the ads.
    TambleBridge::showRewardVideoAds("coins", 1);
    host->setAdsReady(false);
    EXPECT_FALSE(TambleBridge::hasRewardVideoAds());
    EXPECT_FALSE(host->finishRewardedVideo());
    EXPECT_EQ(reports, 1);
    // The handler holds a reference to the local counter, so it must be removed before the test
    // returns.
    TambleBridge::setRewardHandler(nullptr);
}

// With delivery on, the host finishes the video itself, but from the director's next frame. For
// the second video the count is therefore still 1 right after the call and 2 once the frame has
// run.
TEST_F(DesktopHostTest, AHostThatDeliversReportsEachShownVideoOnTheNextFrame) {
    auto* host = new DesktopHost(temp.path());
    Host::setInstance(std::unique_ptr<Host>(host));
    host->setAdsReady(true);
    host->setDeliverRewards(true);
    int reports = 0;
    TambleBridge::setRewardHandler([&reports] { ++reports; });
    engine::Director* director = engine::Director::getInstance();
    for (int video = 1; video <= 2; ++video) {
        TambleBridge::showRewardVideoAds(1);
        EXPECT_EQ(reports, video - 1) << "not inside the call that showed it";
        director->mainLoop(1.0f / 60.0f);
        EXPECT_EQ(reports, video);
        EXPECT_FALSE(host->isVideoShowing());
    }
    // A further frame with no video showing must leave the count at 2, so a delivery does not
    // repeat itself.
    director->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(reports, 2) << "nothing more without a video";
    TambleBridge::setRewardHandler(nullptr);
    engine::Director::resetInstance();
}

}  // namespace
