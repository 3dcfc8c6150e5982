#include "meta/Clock.h"

#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

// Runs the machine-zone path of the clock under a POSIX TZ rule (no zone
// database needed), and puts the old zone back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* rule) {
        if (const char* old = getenv("TZ")) _old = old;
        setenv("TZ", rule, 1);
        tzset();
    }
    ~ZoneScope() {
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> _old;
};

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::reset(); }
};

TEST_F(ClockTest, LocalMidnightStartsTheLocalDay) {
    struct Case {
        const char* zone;
        std::int64_t t;
        std::int64_t midnight;
    };
    const Case cases[] = {
        {"UTC0", 1772452800, 1772409600},              // 2026-03-02 12:00 UTC
        {"UTC0", 1772409600, 1772409600},              // midnight itself
        {"UTC0", 1772409599, 1772323200},              // one second before
        {"CST-8", 1772452800, 1772380800},             // 20:00 at UTC+8
        {"CST-8", 1772409600 - 9 * 3600, 1772294400},  // 23:00 of the day before
        {"EST5", 1772452800, 1772427600},              // 07:00 at UTC-5
        // 2026-03-08 12:00 in New York, the day clocks go forward at 02:00:
        // midnight is still 05:00 UTC, before the change.
        {"EST5EDT,M3.2.0,M11.1.0", 1772985600, 1772946000},
        // 2026-11-01 12:00 there, the day clocks go back: midnight was 04:00 UTC.
        {"EST5EDT,M3.2.0,M11.1.0", 1793552400, 1793505600},
    };
    for (const Case& c : cases) {
        ZoneScope zone(c.zone);
        EXPECT_EQ(Clock::localMidnight(c.t), c.midnight) << c.zone << " at " << c.t;
    }
}

TEST_F(ClockTest, AFixedOffsetGivesTheSameMidnightsAsThatZone) {
    Clock::setUtcOffset(8 * 3600);
    EXPECT_EQ(Clock::localMidnight(1772452800), 1772380800);
    Clock::setUtcOffset(-5 * 3600);
    EXPECT_EQ(Clock::localMidnight(1772452800), 1772427600);
    Clock::setUtcOffset(0);
    EXPECT_EQ(Clock::localMidnight(-1), -86400) << "before 1970 still lands on its day";
}

TEST_F(ClockTest, AFixedNowMovesOnlyWhenAdvanced) {
    Clock::setNow(1000);
    EXPECT_EQ(Clock::now(), 1000);
    Clock::advance(86400);
    EXPECT_EQ(Clock::now(), 87400);
    Clock::setUtcOffset(0);
    EXPECT_EQ(Clock::todayMidnight(), 86400);
    Clock::reset();
    EXPECT_GT(Clock::now(), 1700000000);
}

}  // namespace
