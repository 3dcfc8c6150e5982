// The headless player's host and clock lines: ads reported ready or not, a
// rewarded video reported watched, and the wall clock moved forward for the
// progress rules, each run starting from a fresh host and the machine's
// clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SimTool.h"
#include "app/TambleBridge.h"
#include "dialogs/CoinShopDialog.h"
#include "level/LevelManager.h"
#include "meta/Clock.h"
#include "meta/GameData.h"
#include "support/TempFolder.h"

namespace {

const std::string kLevels = std::string(SUGARLOOM_TEST_DATA_DIR) + "/sim/levels.txt";

struct Result {
    int code = 0;
    std::string out;
    std::string err;
};

// extra: more options (the screens, a data folder).
Result sim(const std::string& script, const std::vector<std::string>& extra = {}) {
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    Result r;
    std::vector<std::string> args = {"--levels", kLevels, "--level",  "7",
                                     "--seed",   "5",     "--script", "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    r.code = simtool::run(args, out, err, in);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(SimHostClock, BadHostAndClockLinesAreRefusedBeforeAnythingPlays) {
    struct Case {
        const char* line;
        const char* why;
    };
    for (const Case& c :
         {Case{"host", "host ads on|off"}, Case{"host ads", "host ads on|off"},
          Case{"host ads yes", "host ads on|off"}, Case{"host reward now", "host reward"},
          Case{"host video", "host reward"}, Case{"clock", "clock +SECONDS"},
          Case{"clock 60", "clock +SECONDS"}, Case{"clock -60", "clock +SECONDS"},
          Case{"clock +-5", "clock +SECONDS"}, Case{"clock +1e3", "clock +SECONDS"},
          Case{"clock +", "clock +SECONDS"}, Case{"clock +999999999999", "clock +SECONDS"},
          Case{"clock +60 +60", "clock +SECONDS"}}) {
        const Result r = sim(std::string("dump\n") + c.line + "\n");
        EXPECT_EQ(r.code, 2) << c.line;
        EXPECT_EQ(r.out, "") << c.line << ": nothing is played";
        EXPECT_NE(r.err.find("script line 2"), std::string::npos) << c.line << ": " << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << c.line << ": " << r.err;
    }
}

TEST(SimHostClock, HostAndClockLinesTakeNoGameTimeAndMayLeadTheScript) {
    const Result plain = sim("dump\n");
    const Result world = sim("clock +86400\nhost ads on\ndump\nhost ads off\nclock +0\ndump\n");
    ASSERT_EQ(plain.code, 0) << plain.err;
    ASSERT_EQ(world.code, 0) << world.err;
    EXPECT_EQ(world.out, plain.out + plain.out) << "the same game, the same frame";
    // A start booster still leads when they come first.
    EXPECT_EQ(sim("clock +60\nhost ads on\nstart-booster plus_moves\ndump\n").code, 0);
}

TEST(SimHostClock, ARewardWithNoVideoShowingStopsTheScript) {
    for (const char* ads : {"", "host ads on\n"}) {
        const Result r = sim(std::string(ads) + "dump\nhost reward\ndump\n");
        EXPECT_EQ(r.code, 3) << ads;
        EXPECT_NE(r.err.find("no rewarded video is showing"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "the first dump stays";
    }
}

// The coin shop, reached from the booster bar with no spoon and no coins,
// sells its video pack; the ad and the day are the script's.
TEST(SimHostClock, TheCoinShopsVideoPaysWhenTheHostReportsItWatched) {
    testsupport::TempFolder data;
    const std::vector<std::string> screens = {"--assets", SUGARLOOM_ASSETS_DIR, "--data-dir",
                                              data.path()};
    const std::string openShop = "set coins 0\nset booster 2 0\n";
    const std::string shopLine = "tap item1/booster\n";
    // No ad ready: the box that says so, and no video to finish.
    Result r = sim(openShop + shopLine + "tap pack2/button\nui\nhost reward\n", screens);
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.out.find("\"dialogs\":[\"CoinShopDialog\",\"MessageBoxDialog\"]"),
              std::string::npos)
        << r.out;

    // Ready: the video shows, and pays when it is reported watched.
    r = sim(openShop + "host ads on\n" + shopLine + "tap pack2/button\nstore\nhost reward\nstore\n",
            screens);
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::string before, after;
    std::getline(lines, before);
    std::getline(lines, after);
    EXPECT_NE(before.find("\"coin\":{\"type\":\"integer\",\"value\":0}"), std::string::npos)
        << before;
    EXPECT_NE(before.find("\"DailyTotalAds_1\":{\"type\":\"integer\",\"value\":4}"),
              std::string::npos)
        << before;
    EXPECT_NE(after.find("\"coin\":{\"type\":\"integer\",\"value\":50}"), std::string::npos)
        << after;

    // The kept store has four videos left today; two days on, five again.
    const std::string badge = "\"CoinShop/coins/pack2/button/img_num/lbl_num\":";
    r = sim(shopLine + "ui\ntap btn_close\nclock +172800\n" + shopLine + "ui\n", screens);
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream uis(r.out);
    std::string today, later;
    std::getline(uis, today);
    std::getline(uis, later);
    EXPECT_NE(today.find(badge + "\"4\""), std::string::npos) << today;
    EXPECT_NE(later.find(badge + "\"5\""), std::string::npos) << later;
}

class SimSessionHostClock : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(levels.loadFromFile(kLevels)) << levels.getError(); }
    std::unique_ptr<simtool::Session> open() {
        auto s = std::make_unique<simtool::Session>(levels, 7, 5, 1.0f / 60.0f, 120.0f, err);
        EXPECT_TRUE(s->load());
        return s;
    }
    LevelManager levels;
    std::ostringstream err;
};

// The game pays the video through the coin shop's reward.
TEST_F(SimSessionHostClock, AReadyHostPaysTheVideoItShowsOnceItIsReportedWatched) {
    auto session = open();
    EXPECT_FALSE(TambleBridge::hasRewardVideoAds()) << "a fresh host has nothing ready";
    simtool::Session::setAdsReady(true);
    EXPECT_TRUE(TambleBridge::hasInterstitialAd());
    EXPECT_TRUE(TambleBridge::hasRewardVideoAds());
    GameData* data = GameData::getInstance();
    const int coins = data->getCoin();
    EXPECT_FALSE(simtool::Session::finishRewardedVideo()) << "none shown yet";
    TambleBridge::showRewardVideoAds(1);
    EXPECT_TRUE(simtool::Session::finishRewardedVideo());
    EXPECT_EQ(data->getCoin(), coins + CoinShopDialog::REWARDED_VIDEO_COINS);
    EXPECT_FALSE(simtool::Session::finishRewardedVideo()) << "paid once";
    simtool::Session::setAdsReady(false);
    EXPECT_FALSE(TambleBridge::hasRewardVideoAds());

    // The next run's host knows nothing of it.
    simtool::Session::setAdsReady(true);
    session.reset();
    session = open();
    EXPECT_FALSE(TambleBridge::hasRewardVideoAds());
}

TEST_F(SimSessionHostClock, TheClockMovesTheDailyAllowancesAndStopsWithTheRun) {
    auto session = open();
    GameData* data = GameData::getInstance();
    const std::int64_t start = Clock::now();
    data->setTodayAdsClick(0);
    data->setTodayAdsClick(0);
    EXPECT_EQ(data->getTodayAvailableAds(0), 3);
    simtool::Session::advanceClock(3600);
    EXPECT_GE(Clock::now(), start + 3600);
    EXPECT_LE(Clock::now(), start + 3600 + 5);
    // Two days on is a later local day whatever the hour and the zone's
    // clock changes: the allowance is whole again.
    simtool::Session::advanceClock(2 * 86400);
    EXPECT_EQ(data->getTodayAvailableAds(0), 5);
    const std::int64_t moved = Clock::now();
    simtool::Session::advanceClock(0);
    EXPECT_EQ(Clock::now(), moved) << "a moved clock stands still but for clock lines";
    session.reset();
    EXPECT_LE(Clock::now(), static_cast<std::int64_t>(std::time(nullptr)) + 1)
        << "the machine's clock again";
}

}  // namespace
