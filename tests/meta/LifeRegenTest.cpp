/*
 * Drives the life countdown with a clock value handed in on each call, so no result depends on
 * real time. refresh() turns the time since the last credit into lives and a countdown, tick()
 * runs the countdown down frame by frame, and spendLife() takes a life and may start it. State
 * sits on two sides, the countdown in LifeRegen and the lives and last-credit time in the account,
 * and the tests check both. One test swaps the in-memory account for the real store and restarts
 * it.
 */
#include "meta/LifeRegen.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "MetaFixture.h"

namespace {

// Seconds, like kMinute. It has to exceed the longest absence used below, a week, so that kNow
// minus the absence stays above zero, which is tested as "no time".
constexpr std::int64_t kNow = 1772452800;
constexpr std::int64_t kMinute = 60;

// Lives and the last-credit time without a store; plusEnergy clamps the way
// the progress store does.
class Account final : public EnergyAccount {
public:
    Account(int lives, std::int64_t last) : lives(lives), last(last) {}
    int getEnergy() const override { return lives; }
    void plusEnergy(int n) override {
        // With a maximum of 5, 2 lives plus 4 gives 5. A negative n takes lives and stops at 0.
        lives = std::clamp(lives + n, 0, LifeRegen::MAX_ENERGY);
        // Counted even when the clamp leaves the lives unchanged, so a test can tell "not called"
        // from "called without effect".
        ++plusCalls;
    }
    std::int64_t getLastEnergyTime() const override { return last; }
    void setLastEnergyTime(std::int64_t t) override { last = t; }

    int lives;
    std::int64_t last;
    int plusCalls = 0;
};

TEST(LifeRegen, TimeAwayIsCreditedInWholeIntervalsAndTheRestShowsInTheCountdown) {
    struct Case {
        const char* label;
        int lives;
        std::int64_t away;
        int wantLives;
        bool wantRunning;
        const char* wantShown;  // countdown while running
        bool lastMovesToNow;
    };
    // An interval is 30 minutes. 95 minutes hold three, and 2 + 3 = 5 is full, so nothing runs on.
    // 40 minutes hold one with 10 left over, which leaves 30 - 10 = 20:00 to wait. 89 minutes hold
    // two with 29 left over, hence 01:00.
    const Case cases[] = {
        {"95 minutes with 2 lives fills up", 2, 95 * kMinute, 5, false, "", true},
        {"40 minutes with 2 lives credits one", 2, 40 * kMinute, 3, true, "20:00", true},
        {"10 minutes credits nothing", 2, 10 * kMinute, 2, true, "20:00", false},
        {"exactly one interval", 4, 30 * kMinute, 5, false, "", true},
        {"one second short of an interval", 4, 30 * kMinute - 1, 4, true, "00:01", false},
        {"a week away from none", 0, 7 * 24 * 60 * kMinute, 5, false, "", true},
        {"89 minutes from none", 0, 89 * kMinute, 2, true, "01:00", true},
    };
    for (const Case& c : cases) {
        Account account(c.lives, kNow - c.away);
        LifeRegen regen;
        regen.refresh(account, kNow);
        EXPECT_EQ(account.lives, c.wantLives) << c.label;
        EXPECT_EQ(regen.isRunning(), c.wantRunning) << c.label;
        if (c.wantRunning) {
            EXPECT_EQ(regen.formatRemaining(), c.wantShown) << c.label;
        }
        // Without a credit the old time must stay, or opening the game every few minutes would
        // keep restarting the wait.
        EXPECT_EQ(account.last, c.lastMovesToNow ? kNow : kNow - c.away) << c.label;
    }
}

TEST(LifeRegen, FullLivesNeedNoCountdown) {
    // Ten hours would be worth 20 intervals, but a full account gets no call and keeps its old
    // time.
    Account account(5, kNow - 10 * 60 * kMinute);
    LifeRegen regen;
    regen.refresh(account, kNow);
    EXPECT_FALSE(regen.isRunning());
    EXPECT_EQ(account.plusCalls, 0);
    EXPECT_EQ(account.last, kNow - 10 * 60 * kMinute);
    EXPECT_FALSE(regen.tick(account, 5.0f, kNow));
}

TEST(LifeRegen, AClockSetBackOrNoTimeRestartsTheInterval) {
    // The last value is the hard one: kNow minus the smallest int64 does not fit in an int64, so
    // it must be caught before any plain subtraction.
    for (std::int64_t last :
         {std::int64_t{0}, kNow + 3 * 60 * kMinute, std::numeric_limits<std::int64_t>::min()}) {
        Account account(2, last);
        LifeRegen regen;
        regen.refresh(account, kNow);
        EXPECT_EQ(account.lives, 2) << "last " << last;
        EXPECT_EQ(account.last, kNow) << "last " << last;
        EXPECT_TRUE(regen.isRunning());
        EXPECT_EQ(regen.getRemaining(), 1800) << "last " << last;
    }
}

TEST(LifeRegen, TheCountdownLosesAtMostOneSecondPerFrame) {
    Account account(3, kNow);
    LifeRegen regen;
    regen.refresh(account, kNow);
    ASSERT_EQ(regen.getRemaining(), 1800);
    struct Step {
        float frame;
        bool changed;
        int remaining;
    };
    // 0.5 + 0.4 + 0.2 passes one second and keeps 0.1. The 3.0 frame takes only one second off,
    // and the final 0.1 frame can take another only if the surplus was kept. The rows share one
    // countdown, so their order matters.
    const Step steps[] = {
        {0.5f, false, 1800}, {0.4f, false, 1800}, {0.2f, true, 1799},  // 1.1 s, 0.1 s carried
        {3.0f, true, 1798},                                            // a long frame: one second
        {0.1f, true, 1797},                                            // the carried time
    };
    for (const Step& s : steps) {
        EXPECT_EQ(regen.tick(account, s.frame, kNow), s.changed);
        EXPECT_EQ(regen.getRemaining(), s.remaining);
    }
}

TEST(LifeRegen, FrameTimesThatAreNoTimePassNone) {
    Account account(3, kNow);
    LifeRegen regen;
    regen.refresh(account, kNow);
    // Each value is fed three times, so that anything it adds to the carried time builds up.
    for (float frame : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(regen.tick(account, frame, kNow)) << frame;
    }
    EXPECT_EQ(regen.getRemaining(), 1800);
    // A carry spoiled by NaN or pushed below zero would keep this full second from counting.
    EXPECT_TRUE(regen.tick(account, 1.0f, kNow));
    EXPECT_EQ(regen.getRemaining(), 1799);
}

TEST(LifeRegen, TheLastSecondCreditsALifeAndStartsTheNextIntervalOrStops) {
    struct Case {
        int lives;
        int wantLives;
        bool wantRunning;
        int wantRemaining;
    };
    const Case cases[] = {{3, 4, true, 1800}, {4, 5, false, 0}};
    for (const Case& c : cases) {
        // 1800 - 1799 leaves one second, so a single one-second tick reaches the end of the
        // interval.
        Account account(c.lives, kNow - 1799);
        LifeRegen regen;
        regen.refresh(account, kNow);
        ASSERT_EQ(regen.getRemaining(), 1);
        EXPECT_TRUE(regen.tick(account, 1.0f, kNow + 1));
        EXPECT_EQ(account.lives, c.wantLives);
        EXPECT_EQ(account.last, kNow + 1);
        EXPECT_EQ(regen.isRunning(), c.wantRunning);
        EXPECT_EQ(regen.getRemaining(), c.wantRemaining);
    }
}

TEST(LifeRegen, SpendingFromFullStartsTheClockAndBelowFullLeavesIt) {
    // The old time is 99 minutes back. If spending from full did not move it to now, the next
    // refresh would credit 99 / 30 = 3 lives at once.
    Account full(5, kNow - 99 * kMinute);
    LifeRegen regen;
    regen.refresh(full, kNow);
    EXPECT_TRUE(regen.spendLife(full, kNow));
    EXPECT_EQ(full.lives, 4);
    EXPECT_EQ(full.last, kNow);
    EXPECT_TRUE(regen.isRunning());
    EXPECT_EQ(regen.formatRemaining(), "30:00");

    // Ten minutes are already waited, 1800 - 600 = 1200. Spending below full must not take that
    // wait away.
    Account three(3, kNow - 10 * kMinute);
    LifeRegen running;
    running.refresh(three, kNow);
    ASSERT_EQ(running.getRemaining(), 1200);
    EXPECT_TRUE(running.spendLife(three, kNow));
    EXPECT_EQ(three.lives, 2);
    EXPECT_EQ(three.last, kNow - 10 * kMinute);
    EXPECT_EQ(running.getRemaining(), 1200);

    Account none(0, kNow);
    EXPECT_FALSE(running.spendLife(none, kNow));
    EXPECT_EQ(none.plusCalls, 0);
}

TEST(LifeRegen, CountdownIsShownAsMinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* shown;
    };
    // Both parts are padded to two digits, and a negative count shows as zero.
    const Case cases[] = {{1800, "30:00"}, {1200, "20:00"}, {61, "01:01"},
                          {9, "00:09"},    {0, "00:00"},    {-4, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(LifeRegen::formatSeconds(c.seconds), c.shown);
}

// The rule driven on the real progress store, across a restart: the credit
// and the new last-credit time must reach the store.
class LifeRegenOnStore : public metatest::MetaTest {};

TEST_F(LifeRegenOnStore, CreditsReachTheStoreAndSurviveARestart) {
    GameData* d = GameData::getInstance();
    LifeRegen regen;
    // The first spend starts from full and records kNow; the next two only lower the lives, 5 to
    // 2.
    regen.spendLife(*d, kNow);
    regen.spendLife(*d, kNow);
    regen.spendLife(*d, kNow);
    ASSERT_EQ(d->getEnergy(), 2);
    restart();

    d = GameData::getInstance();
    EXPECT_EQ(d->getEnergy(), 2);
    EXPECT_EQ(d->getLastEnergyTime(), kNow);
    // A new object has no countdown of its own, so the 20:00 below can come only from the stored
    // time: 40 minutes are one interval and 10 over.
    LifeRegen later;
    later.refresh(*d, kNow + 40 * kMinute);
    EXPECT_EQ(d->getEnergy(), 3);
    EXPECT_EQ(later.formatRemaining(), "20:00");
    // Nothing here asks for a save, so the values read after this restart were written by
    // refresh() itself.
    restart();
    EXPECT_EQ(GameData::getInstance()->getEnergy(), 3);
    EXPECT_EQ(GameData::getInstance()->getLastEnergyTime(), kNow + 40 * kMinute);
}

}  // namespace
