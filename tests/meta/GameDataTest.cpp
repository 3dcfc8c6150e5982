/*
 * Checks how player progress is loaded, changed, limited and saved, down to the raw keys in the
 * key-value store. A typical test writes raw keys through store(), lets data() build the progress
 * object from them, runs an operation, then compares both the getter and the stored value. Seeding
 * has to come before the object is built for values it keeps in memory, such as the top level,
 * lives and coins. Time comes from a settable clock, so day limits can be crossed at will. The
 * last tests replace the surroundings instead: a killed process, a swapped store, no store and a
 * full disk.
 */
#include "meta/GameData.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "engine/Log.h"
#include "support/FaultyDisk.h"

namespace {

using metatest::kDay;
using metatest::kHour;
using metatest::kNoonUtc;
using metatest::kUtcPlus8;

class GameDataTest : public metatest::MetaTest {
protected:
    // Asks for the singleton on each call, because restart() and resetInstance() replace it and a
    // pointer kept from before would belong to the old object.
    GameData* data() { return GameData::getInstance(); }
    // Local midnight that starts the fixture's day (2026-03-02 at UTC+8).
    static constexpr std::int64_t kTodayMidnight = 1772380800;
};

TEST_F(GameDataTest, FreshInstallStartsWithTheNewPlayersValues) {
    GameData* d = data();
    EXPECT_EQ(d->getTopLevel(), 1);
    for (int type = 0; type < GameData::BOOSTER_KINDS; ++type) {
        EXPECT_TRUE(d->getBoosterEnabled(type)) << "booster " << type;
        EXPECT_EQ(d->getBoosterCount(type), 3) << "booster " << type;
    }
    EXPECT_EQ(d->getCoin(), 200);
    EXPECT_EQ(d->getEnergy(), 5);
    // 0 stands for "never", and it is this value that makes the lives read as full.
    EXPECT_EQ(d->getLastEnergyTime(), 0);
    EXPECT_EQ(d->getOutOfMovesTotal(), 6);
    const int fresh[GameData::AD_KINDS] = {5, 5, 1, 1};
    for (int kind = 0; kind < GameData::AD_KINDS; ++kind) {
        EXPECT_EQ(d->getTodayAvailableAds(kind), fresh[kind]) << "ad kind " << kind;
    }
    EXPECT_EQ(d->getLastRateAbsDays(), 7);
    EXPECT_FALSE(d->isRateClickOk());
    EXPECT_EQ(d->getTotalStar(), 0);
    // Full lives on a first start live in memory only.
    EXPECT_FALSE(store()->hasKey("energy"));
}

// These names are the saved format. Changing a word or the way the number is written would leave
// progress already on a device unread.
TEST_F(GameDataTest, KeysAreTheWordAndTheDecimalNumber) {
    EXPECT_EQ(GameData::getLevelStarKey(12), "star12");
    EXPECT_EQ(GameData::getLevelScoreKey(1), "score1");
    EXPECT_EQ(GameData::getBoosterCountKey(0), "booster0");
    EXPECT_EQ(GameData::getBoosterCountKey(9), "booster9");
}

// A pass moves the top level only when the passed level is the top one, and score and stars are
// each kept at their own maximum. With 300 points and 3 stars stored, a pass with 400 and 1 ends
// at 400 and 3, a pair no single game produced.
TEST_F(GameDataTest, LevelPassUnlocksOnlyFromTheTopAndNeverLowersARecord) {
    struct Case {
        const char* label;
        int topLevel;
        int storedScore, storedStars;
        int level, score, stars;
        int wantTop, wantScore, wantStars;
    };
    const Case cases[] = {
        {"older level keeps the top", 5, 0, 0, 3, 500, 2, 5, 500, 2},
        {"top level unlocks the next", 3, 0, 0, 3, 500, 2, 4, 500, 2},
        {"lower score and fewer stars keep the record", 5, 900, 3, 2, 400, 1, 5, 900, 3},
        {"higher score, fewer stars", 5, 300, 3, 2, 400, 1, 5, 400, 3},
        {"equal values change nothing", 5, 400, 2, 2, 400, 2, 5, 400, 2},
        {"stars are clamped to three", 2, 0, 0, 2, 10, 9, 3, 10, 3},
        {"a corrupt stored 7 already reads as 3", 5, 0, 7, 1, 10, 3, 5, 10, 3},
    };
    for (const Case& c : cases) {
        // Drops the progress object so that the next data() call loads this row's top level. The
        // stored file survives, which is why each row writes all three keys, zeros included.
        restart();
        store()->setIntegerForKey("toplevel", c.topLevel);
        store()->setIntegerForKey(GameData::getLevelScoreKey(c.level), c.storedScore);
        store()->setIntegerForKey(GameData::getLevelStarKey(c.level), c.storedStars);
        data()->onLevelPass(c.level, c.score, c.stars);
        EXPECT_EQ(data()->getTopLevel(), c.wantTop) << c.label;
        EXPECT_EQ(store()->getIntegerForKey("toplevel"), c.wantTop) << c.label;
        EXPECT_EQ(data()->getLevelMaxScore(c.level), c.wantScore) << c.label;
        EXPECT_EQ(data()->getLevelStar(c.level), c.wantStars) << c.label;
    }
}

TEST_F(GameDataTest, StoredStarsReadClampedAndOnlyUnlockedLevelsCount) {
    struct Case {
        int stored;
        int read;
    };
    const Case cases[] = {{7, 3}, {-2, 0}, {0, 0}, {2, 2}, {3, 3}, {INT_MIN, 0}};
    for (const Case& c : cases) {
        // No restart is needed between rows: stars are read from the store at each call, not kept
        // in the object like the top level.
        store()->setIntegerForKey("star4", c.stored);
        EXPECT_EQ(data()->getLevelStar(4), c.read) << "stored " << c.stored;
    }

    store()->setIntegerForKey("toplevel", 4);
    // The top level is held in memory since the loop above, so the new 4 counts only after a
    // reload.
    restart();
    store()->setIntegerForKey("star1", 3);
    store()->setIntegerForKey("star2", 1);
    store()->setIntegerForKey("star3", 2);
    store()->setIntegerForKey("star4", 3);  // the top level itself is not passed yet
    store()->setIntegerForKey("star9", 3);
    // Levels 1 to 3 lie below the top level 4 and give 3 + 1 + 2 = 6; the stars of levels 4 and 9
    // are left out.
    EXPECT_EQ(data()->getTotalStar(), 6);

    // Stars are clamped on writing as well as on reading: 8 is stored as 3 and -1 as 0.
    data()->setLevelStar(5, 8);
    EXPECT_EQ(store()->getIntegerForKey("star5"), 3);
    data()->setLevelStar(5, -1);
    EXPECT_EQ(store()->getIntegerForKey("star5"), 0);
}

TEST_F(GameDataTest, ClearLocksTheMapButKeepsStarsAndScores) {
    store()->setIntegerForKey("toplevel", 9);
    store()->setIntegerForKey("star3", 2);
    store()->setIntegerForKey("score3", 1234);
    data()->clear();
    EXPECT_EQ(data()->getTopLevel(), 1);
    EXPECT_EQ(store()->getIntegerForKey("toplevel"), 1);
    EXPECT_EQ(data()->getLevelStar(3), 2);
    EXPECT_EQ(data()->getLevelMaxScore(3), 1234);
}

TEST_F(GameDataTest, DamagedTopLevelIsHeldToAUsableRange) {
    struct Case {
        int stored;
        int read;
    };
    const Case cases[] = {{0, 1}, {-5, 1}, {INT_MAX, GameData::MAX_TOP_LEVEL}, {42, 42}};
    for (const Case& c : cases) {
        store()->setIntegerForKey("toplevel", c.stored);
        // Opened before data() rebuilds the object, since the message about a bad top level is
        // logged while that value is loaded.
        engine::LogCapture capture;
        GameData::resetInstance();
        EXPECT_EQ(data()->getTopLevel(), c.read) << "stored " << c.stored;
        EXPECT_EQ(capture.contains("toplevel"), c.stored != c.read) << capture.text();
    }
}

TEST_F(GameDataTest, DamagedLivesAndCoinsAreHeldInRangeWithAMessage) {
    struct Case {
        const char* key;
        int stored;
        int lives, coins;
        bool reported;
    };
    const Case cases[] = {
        {"energy", 99, 5, 200, true}, {"energy", -3, 0, 200, true},
        {"energy", 3, 3, 200, false}, {"coin", -50, 5, 0, true},
        {"coin", 0, 5, 0, false},     {"coin", 12345, 5, 12345, false},
    };
    for (const Case& c : cases) {
        restart();
        // Without a readable last energy time the lives would read as 5 whatever is stored, and
        // the energy rows would prove nothing.
        store()->setStringForKey("lasttime", "1700000000");
        // The energy rows leave their last value, 3, in the file, so the coin rows put it back to
        // the 5 they expect.
        if (std::string(c.key) == "coin") store()->setIntegerForKey("energy", 5);
        store()->setIntegerForKey(c.key, c.stored);
        engine::LogCapture capture;
        EXPECT_EQ(data()->getEnergy(), c.lives) << c.key << " " << c.stored;
        EXPECT_EQ(data()->getCoin(), c.coins) << c.key << " " << c.stored;
        EXPECT_EQ(capture.contains(std::string("\"") + c.key + "\""), c.reported) << capture.text();
    }
}

// Booster counts: -1 = not enabled yet. Each case starts from a stored count,
// runs one operation and checks the count, the stored value and whether the
// kind's listener heard of it.
TEST_F(GameDataTest, BoosterOperationsFollowTheEnableAndCountRules) {
    enum Op { ENABLE, DEC, PLUS };
    struct Case {
        const char* label;
        int stored;
        Op op;
        int n;
        int wantRaw;  // the stored value, -1 included
        bool wantEnabled;
        int wantCount;
        int wantCalls;
    };
    const Case cases[] = {
        {"plus on disabled enables with n", -1, PLUS, 2, 2, true, 2, 1},
        {"plus zero does nothing", 4, PLUS, 0, 4, true, 4, 0},
        {"plus negative does nothing", 4, PLUS, -3, 4, true, 4, 0},
        {"plus adds", 4, PLUS, 3, 7, true, 7, 1},
        {"plus saturates instead of wrapping", INT_MAX - 1, PLUS, 5, INT_MAX, true, INT_MAX, 1},
        {"dec takes one", 2, DEC, 0, 1, true, 1, 1},
        {"dec on zero is silent", 0, DEC, 0, 0, true, 0, 0},
        {"dec on disabled is silent", -1, DEC, 0, -1, false, 0, 0},
        {"enable a disabled booster", -1, ENABLE, 0, 0, true, 0, 1},
        {"enable an enabled booster is silent", 3, ENABLE, 0, 3, true, 3, 0},
        {"a stored value below -1 reads as 0", -7, PLUS, 1, 1, true, 1, 1},
    };
    const int type = 4;
    for (const Case& c : cases) {
        restart();
        store()->setIntegerForKey(GameData::getBoosterCountKey(type), c.stored);
        GameData* d = data();
        int calls = 0;
        d->boosterListeners[type] = [&calls] { ++calls; };
        switch (c.op) {
            case ENABLE:
                d->setBoosterEnabled(type);
                break;
            case DEC:
                d->decBoosterCount(type);
                break;
            case PLUS:
                d->plusBoosterCount(type, c.n);
                break;
        }
        EXPECT_EQ(d->getBoosterEnabled(type), c.wantEnabled) << c.label;
        EXPECT_EQ(d->getBoosterCount(type), c.wantCount) << c.label;
        if (c.wantCalls > 0) {
            EXPECT_EQ(store()->getIntegerForKey(GameData::getBoosterCountKey(type)), c.wantRaw)
                << c.label;
        }
        EXPECT_EQ(calls, c.wantCalls) << c.label;
        // The listener refers to calls, which ends with this pass of the loop, so it is emptied
        // before the variable goes.
        d->boosterListeners[type] = nullptr;
    }
}

TEST_F(GameDataTest, BoosterListenersAreTheirOwnKindsOnly) {
    int spoonCalls = 0;
    int gloveCalls = 0;
    data()->boosterListeners[2] = [&] { ++spoonCalls; };
    data()->boosterListeners[4] = [&] { ++gloveCalls; };
    data()->decBoosterCount(2);
    // Kind 7 has no listener. Calling an empty std::function throws, so the change must go through
    // without trying to.
    data()->plusBoosterCount(7, 1);
    EXPECT_EQ(spoonCalls, 1);
    EXPECT_EQ(gloveCalls, 0);
    EXPECT_EQ(data()->getBoosterCount(7), 4);
}

// An owner that goes away from inside its own listener (a dialog closing on
// the change it hears) empties the listener while it runs.
TEST_F(GameDataTest, AListenerMayEmptyItselfWhileItRuns) {
    // Emptying a std::function destroys the closure it holds, with its captures. These listeners
    // still use owner and heard afterwards, so the progress object has to run something that
    // outlives the emptied member, such as a copy. Calling the member directly would read freed
    // captures.
    GameData* d = data();
    std::vector<std::string> heard;
    auto owner = std::make_shared<std::string>("map");
    d->coinListener = [d, owner, &heard](int coins) {
        d->coinListener = nullptr;
        heard.push_back(*owner + " coins " + std::to_string(coins));
    };
    d->energyListener = [d, owner, &heard](int lives) {
        d->energyListener = nullptr;
        heard.push_back(*owner + " lives " + std::to_string(lives));
    };
    d->boosterListeners[2] = [d, owner, &heard] {
        d->boosterListeners[2] = nullptr;
        heard.push_back(*owner + " spoon");
    };
    // Leaves the closures as the sole holders of the string, so it dies with the last copy of each
    // listener and cannot be kept alive by the test itself.
    owner.reset();
    d->plusCoin(1);
    d->plusEnergy(-1);
    d->decBoosterCount(2);
    // The coin listener removed itself at the first change, so this coin adds no fourth entry.
    d->plusCoin(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"map coins 201", "map lives 4", "map spoon"}));
}

TEST_F(GameDataTest, BoosterCodeOutsideTheTableIsRefusedWithAMessage) {
    engine::LogCapture capture;
    // Valid codes run from 0 to 9, so 10 is the first one past the table. Reads answer "disabled"
    // and 0, and writes are dropped before a key such as booster10 can appear.
    for (int type : {-1, 10, 1000}) {
        EXPECT_FALSE(data()->getBoosterEnabled(type));
        EXPECT_EQ(data()->getBoosterCount(type), 0);
        data()->plusBoosterCount(type, 3);
        data()->decBoosterCount(type);
        data()->setBoosterEnabled(type);
        data()->saveBoosterCount(type);
    }
    EXPECT_TRUE(capture.contains("booster code 10")) << capture.text();
    EXPECT_FALSE(store()->hasKey("booster10"));
}

// The sum has to be limited without overflowing on the way: 3 + INT_MAX does not fit an int, yet
// must end at 5. Unlike boosters, lives report even when nothing changes, so 2 + 0 is still heard
// once as 2.
TEST_F(GameDataTest, LivesAreHeldBetweenZeroAndFive) {
    struct Case {
        int lives;
        int n;
        int want;
    };
    const Case cases[] = {
        {4, 3, 5}, {0, -1, 0}, {2, 0, 2}, {5, -1, 4}, {1, -7, 0}, {3, INT_MAX, 5}, {3, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        restart();
        store()->setIntegerForKey("energy", c.lives);
        // A stored time is needed for the stored lives to count; without one each row would start
        // from 5.
        store()->setStringForKey("lasttime", "1700000000");
        std::vector<int> heard;
        data()->energyListener = [&heard](int lives) { heard.push_back(lives); };
        ASSERT_EQ(data()->getEnergy(), c.lives);
        data()->plusEnergy(c.n);
        EXPECT_EQ(data()->getEnergy(), c.want) << c.lives << " + " << c.n;
        EXPECT_EQ(store()->getIntegerForKey("energy"), c.want) << c.lives << " + " << c.n;
        EXPECT_EQ(heard, std::vector<int>{c.want}) << c.lives << " + " << c.n;
        data()->energyListener = nullptr;
    }
}

// Starting from 200, the steps give 250, then 150, then 0 because 150 - 1000 stops there. Adding 0
// still calls the listener, hence the second 0. At the upper end the sum stays at INT_MAX instead
// of wrapping to a negative balance.
TEST_F(GameDataTest, CoinsNeverGoBelowZeroAndTheListenerHearsTheNewValue) {
    std::vector<int> heard;
    data()->coinListener = [&heard](int coins) { heard.push_back(coins); };
    data()->plusCoin(50);
    data()->plusCoin(-100);
    data()->plusCoin(-1000);
    data()->plusCoin(0);
    EXPECT_EQ(heard, (std::vector<int>{250, 150, 0, 0}));
    EXPECT_EQ(store()->getIntegerForKey("coin"), 0);
    data()->plusCoin(INT_MAX);
    data()->plusCoin(INT_MAX);
    EXPECT_EQ(data()->getCoin(), INT_MAX);
    data()->coinListener = nullptr;
}

// An absent key has two meanings: the getter reports 6, while the first increment counts from 0
// and so stores 1, not 7.
TEST_F(GameDataTest, OutOfMovesCounterCountsCoinOffersSinceTheLastContinue) {
    EXPECT_EQ(data()->getOutOfMovesTotal(), 6);  // a new player's first offer is free
    data()->plusOutOfMovesTotal();               // reads the absent key as 0
    EXPECT_EQ(data()->getOutOfMovesTotal(), 1);
    for (int i = 0; i < 5; ++i)
        data()->plusOutOfMovesTotal();
    EXPECT_EQ(data()->getOutOfMovesTotal(), 6);
    data()->clearOutOfMovesTotal();
    EXPECT_EQ(data()->getOutOfMovesTotal(), 0);
    // Clearing must store a 0 rather than remove the key, since a missing key would read as 6
    // again.
    EXPECT_TRUE(store()->hasKey("outofmoves_total"));
}

TEST_F(GameDataTest, DailyAllowanceIsSpentDuringALocalDayAndRenewedAfterMidnight) {
    GameData* d = data();
    d->setTodayAdsClick(0);
    d->setTodayAdsClick(0);
    EXPECT_EQ(d->getTodayAvailableAds(0), 3);
    // The stamp is the start of the local day, not the moment of the take, and next to it lies
    // what is left of the allowance: 5 - 2 = 3.
    EXPECT_EQ(store()->getIntegerForKey("DailyAds_0"), kTodayMidnight);
    EXPECT_EQ(store()->getIntegerForKey("DailyTotalAds_0"), 3);
    EXPECT_EQ(d->getTodayAvailableAds(1), 5) << "kinds are counted apart";

    // 20:00 local now; 23:59:59 is still today, 00:00:00 is the next day.
    Clock::setNow(kTodayMidnight + kDay - 1);
    EXPECT_EQ(d->getTodayAvailableAds(0), 3);
    Clock::advance(1);
    EXPECT_EQ(d->getTodayAvailableAds(0), 5);
    // The first take of the new day starts from the fresh allowance.
    d->setTodayAdsClick(0);
    // The take first notices the new day, so it counts 5 - 1 = 4 and not 3 - 1 = 2.
    EXPECT_EQ(d->getTodayAvailableAds(0), 4);
    EXPECT_EQ(store()->getIntegerForKey("DailyAds_0"), kTodayMidnight + kDay);
}

TEST_F(GameDataTest, DailyAllowanceFollowsTheLocalNotTheUtcDay) {
    // 23:30 UTC is already 07:30 of the next day at UTC+8, but still the same
    // day at UTC-5.
    struct Case {
        int offset;
        bool renewed;
    };
    const Case cases[] = {{kUtcPlus8, true}, {-5 * 3600, false}, {0, false}};
    for (const Case& c : cases) {
        restart();
        Clock::setUtcOffset(c.offset);
        Clock::setNow(kNoonUtc - 2 * kHour);  // 10:00 UTC
        // Kind 3 allows one take a day, so a single click empties it, and reading 1 later can only
        // mean a renewal.
        data()->setTodayAdsClick(3);
        EXPECT_EQ(data()->getTodayAvailableAds(3), 0);
        Clock::setNow(kNoonUtc + 11 * kHour + 30 * 60);  // 23:30 UTC
        EXPECT_EQ(data()->getTodayAvailableAds(3), c.renewed ? 1 : 0) << "offset " << c.offset;
    }
}

// In a zone with daylight saving a local day lasts 23 or 25 hours; the
// allowance must follow the calendar, not a count of 86400 s.
TEST_F(GameDataTest, DailyAllowanceRenewsOnEveryCalendarDayAcrossClockChanges) {
    struct Case {
        const char* label;
        std::int64_t taken;  // 12:00 local on a day the clocks change
        std::int64_t later;  // 12:00 local on the next day
    };
    const Case cases[] = {
        {"after the clocks go forward", 1772985600, 1773072000},
        {"after the clocks go back", 1793552400, 1793638800},
    };
    // Removes the fixed offset so that midnights come from the machine's zone rules; a fixed
    // offset knows no clock changes.
    Clock::setUtcOffset(std::nullopt);
    const char* old = getenv("TZ");
    // A copy is kept because setenv may invalidate the text getenv returned. After this, old only
    // tells whether TZ was set at all, so that an unset variable is not restored as an empty one.
    const std::string saved = old ? old : "";
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    for (const Case& c : cases) {
        restart();
        Clock::setNow(c.taken);
        data()->setTodayAdsClick(3);
        EXPECT_EQ(data()->getTodayAvailableAds(3), 0) << c.label;
        Clock::setNow(c.later);
        EXPECT_EQ(data()->getTodayAvailableAds(3), 1) << c.label;
        // In the second row this is 1793592000, exactly 86400 s after the midnight 1793505600, so
        // counting seconds would already renew here; that day lasts 25 hours. Going back also
        // shows that the read above stored nothing: had it saved the renewal, this would give 1.
        Clock::setNow(c.later - 13 * kHour);  // 23:00 of the day it was taken
        EXPECT_EQ(data()->getTodayAvailableAds(3), 0) << c.label;
    }
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

// Each take subtracts without looking, so two takes from an allowance of 1 store -1, and it is the
// getter that lifts this to 0. Kinds outside 0 to 3 have no allowance, and a take for them writes
// no key.
TEST_F(GameDataTest, DailyRemainderBelowZeroReadsAsNoneAndUnknownKindsGiveNothing) {
    data()->setTodayAdsClick(2);
    data()->setTodayAdsClick(2);  // a caller that did not check first
    EXPECT_EQ(store()->getIntegerForKey("DailyTotalAds_2"), -1);
    EXPECT_EQ(data()->getTodayAvailableAds(2), 0);

    engine::LogCapture capture;
    EXPECT_EQ(data()->getTodayAvailableAds(4), 0);
    data()->setTodayAdsClick(-1);
    EXPECT_FALSE(store()->hasKey("DailyAds_-1"));
    EXPECT_TRUE(capture.contains("ad kind 4")) << capture.text();
}

TEST_F(GameDataTest, ADailyDayStoredInTheFutureDoesNotRenewTheAllowance) {
    // The clock was set forward, a reward taken, and the clock set back:
    // the player must not gain a fresh allowance from that.
    Clock::setNow(kNoonUtc + 3 * kDay);
    data()->setTodayAdsClick(3);
    Clock::setNow(kNoonUtc);
    // The stored day is three days ahead. Renewing whenever the days differ would hand out a new
    // take here; it must need a day later than the stored one.
    EXPECT_EQ(data()->getTodayAvailableAds(3), 0);
}

TEST_F(GameDataTest, RatePromptIsDueSevenWholeDaysAfterTheLastOne) {
    GameData* d = data();
    EXPECT_EQ(d->getLastRateAbsDays(), 7);
    d->setRateAbsDays();
    std::vector<std::uint8_t> bytes = store()->getDataForKey("time_rate");
    ASSERT_EQ(bytes.size(), 8u);
    std::int64_t stored = 0;
    // Starts at the last byte and shifts it up by eight bits each round, so byte 0 ends up lowest,
    // matching the stored order whatever the machine's own byte order.
    for (int i = 7; i >= 0; --i)
        stored = (stored << 8) | bytes[static_cast<std::size_t>(i)];
    EXPECT_EQ(stored, kNoonUtc) << "eight bytes, least significant first";

    struct Case {
        std::int64_t later;
        int days;
    };
    // Whole days come from a division that drops the fraction towards zero: one second short of
    // seven days is 6, and a day and five seconds back is -1, not -2.
    const Case cases[] = {
        {0, 0}, {kDay - 1, 0}, {kDay, 1}, {7 * kDay - 1, 6}, {7 * kDay, 7}, {-kDay - 5, -1},
    };
    for (const Case& c : cases) {
        Clock::setNow(kNoonUtc + c.later);
        EXPECT_EQ(d->getLastRateAbsDays(), c.days) << "seconds later: " << c.later;
    }
}

// Fewer than eight bytes count as no prompt, which reads as the 7 days that make one due. A stored
// time of 0 gives 1772452800 / 86400 = 20514 days. A difference that overflows also falls back to
// 7, while a day count too low for an int is held at INT_MIN.
TEST_F(GameDataTest, RateBytesThatAreNotATimeCountAsNoPrompt) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        int days;
    };
    const Case cases[] = {
        {{}, 7},
        {{1, 2, 3}, 7},
        // Longer values: the first eight bytes are the time.
        {{0, 0, 0, 0, 0, 0, 0, 0, 9, 9}, static_cast<int>(kNoonUtc / kDay)},
        // The most negative time: "now" minus it does not fit 64 bits.
        {{0, 0, 0, 0, 0, 0, 0, 0x80}, 7},
        // The most positive one: far in the future, a huge negative count.
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, INT_MIN},
    };
    for (const Case& c : cases) {
        store()->setDataForKey("time_rate", c.bytes);
        EXPECT_EQ(data()->getLastRateAbsDays(), c.days) << c.bytes.size() << " bytes";
    }
}

TEST_F(GameDataTest, RateOkIsRemembered) {
    EXPECT_FALSE(data()->isRateClickOk());
    data()->clickRateOk();
    restart();
    EXPECT_TRUE(data()->isRateClickOk());
}

TEST_F(GameDataTest, LastEnergyTimeIsDecimalTextAndUnreadableTextMeansNever) {
    data()->setLastEnergyTime(1772452800);
    EXPECT_EQ(store()->getStringForKey("lasttime"), "1772452800");
    // Past 2038 the time no longer fits 32 bits; it must still read back.
    data()->setLastEnergyTime(4102444800);
    restart();
    EXPECT_EQ(data()->getLastEnergyTime(), 4102444800);

    struct Case {
        const char* text;
        std::int64_t read;
    };
    const Case cases[] = {{"0", 0},
                          {"", 0},
                          {"soon", 0},
                          {"99999999999999999999999", 0},
                          {"1700000000", 1700000000},
                          {"-5", 0},
                          {"-9223372036854775808", 0}};
    for (const Case& c : cases) {
        store()->setIntegerForKey("energy", 2);
        store()->setStringForKey("lasttime", c.text);
        // The time and the lives are loaded together when the object is built, so each row needs a
        // new one. The stored 2 differs from the full 5, which shows which of the two was used.
        GameData::resetInstance();
        EXPECT_EQ(data()->getLastEnergyTime(), c.read) << '"' << c.text << '"';
        // "Never" gives full lives; a real time keeps the stored count.
        EXPECT_EQ(data()->getEnergy(), c.read == 0 ? 5 : 2) << '"' << c.text << '"';
    }
}

TEST_F(GameDataTest, EveryValueSurvivesAReopenOfTheStore) {
    {
        GameData* d = data();
        d->onLevelPass(1, 1500, 2);
        d->onLevelPass(2, 900, 3);
        d->plusBoosterCount(5, 4);
        d->decBoosterCount(2);
        d->plusEnergy(-2);
        // Needed for the lives to survive: with no time stored, the saved 3 would read as 5 after
        // the restart.
        d->setLastEnergyTime(kNoonUtc - 100);
        d->plusCoin(-60);
        d->plusOutOfMovesTotal();
        d->setTodayAdsClick(1);
        d->setRateAbsDays();
        d->clickRateOk();
    }
    // The pointer taken above ends with its block, since this replaces the object it points to.
    restart();
    GameData* d = data();
    EXPECT_EQ(d->getTopLevel(), 3);
    EXPECT_EQ(d->getLevelMaxScore(1), 1500);
    EXPECT_EQ(d->getLevelStar(2), 3);
    EXPECT_EQ(d->getTotalStar(), 5);
    EXPECT_EQ(d->getBoosterCount(5), 7);
    EXPECT_EQ(d->getBoosterCount(2), 2);
    EXPECT_EQ(d->getEnergy(), 3);
    EXPECT_EQ(d->getLastEnergyTime(), kNoonUtc - 100);
    EXPECT_EQ(d->getCoin(), 140);
    EXPECT_EQ(d->getOutOfMovesTotal(), 1);
    EXPECT_EQ(d->getTodayAvailableAds(1), 4);
    EXPECT_EQ(d->getLastRateAbsDays(), 0);
    EXPECT_TRUE(d->isRateClickOk());
}

// The child plays a little and dies without closing the store, as a killed
// app would. Everything an operation flushed must be there afterwards; the
// writes that wait for the next flush are lost together.
TEST_F(GameDataTest, AStoreKilledBeforeItsFlushKeepsEveryFlushedValue) {
    // Closes the parent's store before the fork, so the child does not inherit an open one on the
    // file it is about to open itself.
    dropSingletons();
    const std::string path = storePath();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::KeyValueStore::open(path);
        GameData* d = GameData::getInstance();
        d->onLevelPass(1, 700, 2);
        d->plusCoin(25);
        d->plusBoosterCount(3, 1);
        d->plusEnergy(-1);
        // The last call here that flushes. The three writes below must stay after it, because a
        // flush takes along everything still waiting and they would then reach the file.
        d->setLastEnergyTime(kNoonUtc);
        // Written, not flushed:
        d->setTodayAdsClick(0);
        d->setRateAbsDays();
        d->clickRateOk();
        // Ends the process without running exit handlers or static destructors, either of which
        // might close the store and flush it.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A crash in the child would also look like lost writes, so a normal exit is required before
    // the file is judged.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    engine::KeyValueStore::open(path);
    GameData* d = data();
    EXPECT_EQ(d->getTopLevel(), 2);
    EXPECT_EQ(d->getLevelMaxScore(1), 700);
    EXPECT_EQ(d->getLevelStar(1), 2);
    EXPECT_EQ(d->getCoin(), 225);
    EXPECT_EQ(d->getBoosterCount(3), 4);
    EXPECT_EQ(d->getEnergy(), 4);
    EXPECT_EQ(d->getLastEnergyTime(), kNoonUtc);
    // The unflushed writes left no trace, so the new player's values show again: 5 takes, 7 days
    // and no accepted prompt.
    EXPECT_EQ(d->getTodayAvailableAds(0), 5);
    EXPECT_EQ(d->getLastRateAbsDays(), 7);
    EXPECT_FALSE(d->isRateClickOk());
}

// The store may be opened again under a living progress store (the app
// moving its data folder, a test starting over): writes go to the new one,
// never to the closed one.
TEST_F(GameDataTest, WritesFollowTheStoreThatIsOpenNow) {
    GameData* d = data();
    d->plusCoin(10);
    engine::KeyValueStore::open(temp.file("moved.db"));
    d->plusCoin(5);
    // The new file has no coins of its own. 215 is the 210 held in memory plus 5, so the progress
    // object neither reloads when the store changes nor keeps a pointer to the old one.
    EXPECT_EQ(store()->getIntegerForKey("coin"), 215);
    EXPECT_EQ(store()->getPath(), temp.file("moved.db"));
}

TEST_F(GameDataTest, WithoutAnOpenStoreProgressLivesInMemoryWithAWarning) {
    dropSingletons();
    engine::LogCapture capture;
    GameData* d = data();
    d->plusCoin(5);
    EXPECT_EQ(d->getCoin(), 205);
    EXPECT_TRUE(capture.contains("memory")) << capture.text();
}

// A player on a full phone keeps winning and buying. Nothing may be torn:
// once there is room again, the level passes reach the file together with
// the coins, and until then the game says it has not saved.
TEST_F(GameDataTest, ProgressMadeOnAFullDiskIsSavedWholeWhenThereIsRoomAgain) {
    testsupport::FaultyDisk disk;
    restart();
    EXPECT_TRUE(data()->isProgressSaved());
    engine::LogCapture capture;
    disk.fill();
    for (int level = 1; level <= 30; ++level) {
        // Each pass is of the current top level, so the next one unlocks only if progress keeps
        // moving in memory while saving fails.
        data()->onLevelPass(level, 1000 + level, 3);
        data()->plusCoin(10);
        EXPECT_FALSE(data()->isProgressSaved()) << "after level " << level;
    }
    EXPECT_EQ(data()->getTopLevel(), 31);
    EXPECT_EQ(data()->getCoin(), 500);

    disk.makeRoom();
    // The first write after room returns. Its flush has to carry the thirty waiting passes and
    // coin gains as well: 200 + 30 x 10 - 100 = 400 coins, and 30 x 3 = 90 stars.
    data()->plusCoin(-100);
    EXPECT_TRUE(data()->isProgressSaved());
    restart();
    EXPECT_EQ(data()->getTopLevel(), 31);
    EXPECT_EQ(data()->getCoin(), 400);
    EXPECT_EQ(data()->getLevelMaxScore(30), 1030);
    EXPECT_EQ(data()->getTotalStar(), 90);
}

}  // namespace
