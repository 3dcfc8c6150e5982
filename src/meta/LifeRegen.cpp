#include "meta/LifeRegen.h"

#include <cstdio>

void LifeRegen::start(int remaining) {
    _remaining = remaining;
    _accumulator = 0.0f;
    _running = true;
}

void LifeRegen::stop() {
    _running = false;
    _accumulator = 0.0f;
}

void LifeRegen::refresh(EnergyAccount& account, std::int64_t now) {
    if (account.getEnergy() >= MAX_ENERGY) {
        stop();
        return;
    }
    std::int64_t last = account.getLastEnergyTime();
    std::int64_t elapsed = 0;
    bool unusable = __builtin_sub_overflow(now, last, &elapsed);
    if (last == 0 || unusable || elapsed < 0) {
        account.setLastEnergyTime(now);
        start(ENERGY_CHARGE_SECONDS);
        return;
    }
    std::int64_t intervals = elapsed / ENERGY_CHARGE_SECONDS;
    if (intervals >= 1) {
        // Lives are held at the maximum by the account, so a long absence
        // cannot overflow the count.
        int credit = intervals > MAX_ENERGY ? MAX_ENERGY : static_cast<int>(intervals);
        account.plusEnergy(credit);
        account.setLastEnergyTime(now);
    }
    if (account.getEnergy() >= MAX_ENERGY) {
        stop();
        return;
    }
    // The part of the current interval already waited is kept only here: the
    // stored time moved to now when lives were credited.
    start(ENERGY_CHARGE_SECONDS - static_cast<int>(elapsed - intervals * ENERGY_CHARGE_SECONDS));
}

bool LifeRegen::tick(EnergyAccount& account, float frameSeconds, std::int64_t now) {
    // A frame time that is not a positive number (NaN included) passes no
    // time; NaN would otherwise take a second on every frame.
    if (!_running || !(frameSeconds > 0.0f)) return false;
    _accumulator += frameSeconds;
    if (_accumulator < 1.0f) return false;
    _accumulator -= 1.0f;
    --_remaining;
    if (_remaining > 0) return true;
    account.plusEnergy(1);
    account.setLastEnergyTime(now);
    if (account.getEnergy() < MAX_ENERGY) {
        _remaining = ENERGY_CHARGE_SECONDS;
    } else {
        _remaining = 0;
        stop();
    }
    return true;
}

bool LifeRegen::spendLife(EnergyAccount& account, std::int64_t now) {
    int before = account.getEnergy();
    if (before < 1) return false;
    account.plusEnergy(-1);
    if (before >= MAX_ENERGY) {
        start(ENERGY_CHARGE_SECONDS);
        account.setLastEnergyTime(now);
    }
    return true;
}

std::string LifeRegen::formatSeconds(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

std::string LifeRegen::formatRemaining() const {
    return formatSeconds(_remaining);
}
