#include "meta/Clock.h"

#include <ctime>

std::optional<std::int64_t> Clock::_fixedNow;
std::optional<int> Clock::_utcOffset;

std::int64_t Clock::now() {
    if (_fixedNow) return *_fixedNow;
    return static_cast<std::int64_t>(std::time(nullptr));
}

namespace {

// Floor division, so that times before 1970 still land on the day that
// holds them.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

std::int64_t Clock::localMidnight(std::int64_t t) {
    constexpr std::int64_t kDay = 86400;
    if (_utcOffset) {
        std::int64_t local = t + *_utcOffset;
        return floorDiv(local, kDay) * kDay - *_utcOffset;
    }
    std::time_t raw = static_cast<std::time_t>(t);
    std::tm parts{};
    if (localtime_r(&raw, &parts) == nullptr) return floorDiv(t, kDay) * kDay;
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // Let the library decide whether daylight saving applies at midnight;
    // a day that starts with a clock change still has one midnight.
    parts.tm_isdst = -1;
    std::time_t midnight = std::mktime(&parts);
    if (midnight == static_cast<std::time_t>(-1)) return floorDiv(t, kDay) * kDay;
    return static_cast<std::int64_t>(midnight);
}

void Clock::setNow(std::int64_t t) {
    _fixedNow = t;
}

void Clock::advance(std::int64_t seconds) {
    _fixedNow = now() + seconds;
}

void Clock::setUtcOffset(std::optional<int> offsetSeconds) {
    _utcOffset = offsetSeconds;
}

void Clock::reset() {
    _fixedNow.reset();
    _utcOffset.reset();
}
