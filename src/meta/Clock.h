#pragma once
// The one clock the progress rules read: wall-clock seconds since 1970 and
// the start of the local day. Lives regenerate by the wall clock and the
// daily allowances reset at local midnight, so both must be settable by tests
// without touching the machine's clock or time zone.
//
// By default the clock is the C library's: time() and the local time zone.
// A test may fix "now" (and move it), and may fix the local zone as a plain
// offset from UTC so that midnights are the same on every machine.

#include <cstdint>
#include <optional>

class Clock {
public:
    // Seconds since 1970: the fixed time when one is set, else time().
    static std::int64_t now();
    // The local midnight that starts the day holding t (seconds since 1970).
    static std::int64_t localMidnight(std::int64_t t);
    // The local midnight of today.
    static std::int64_t todayMidnight() { return localMidnight(now()); }

    // Test controls
    // Fixes now() at t until reset().
    static void setNow(std::int64_t t);
    // Moves a fixed now() by the given seconds; fixes it at time() + seconds
    // when it was not fixed.
    static void advance(std::int64_t seconds);
    // Local time becomes UTC + offsetSeconds (no daylight saving); empty
    // restores the machine's zone.
    static void setUtcOffset(std::optional<int> offsetSeconds);
    // Back to the machine's clock and zone.
    static void reset();

private:
    static std::optional<std::int64_t> _fixedNow;
    static std::optional<int> _utcOffset;
};
