#include "meta/GameData.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "meta/Clock.h"

namespace {

const char* const kTopLevelKey = "toplevel";
const char* const kEnergyKey = "energy";
const char* const kCoinKey = "coin";
const char* const kLastTimeKey = "lasttime";
const char* const kOutOfMovesKey = "outofmoves_total";
const char* const kRateTimeKey = "time_rate";
const char* const kRateOkKey = "rateok";

// The read default of the out-of-moves counter: above 5, so the first offer
// a new player sees is the free one.
constexpr int kOutOfMovesFirstRead = 6;
constexpr int kRateDaysWhenNever = 7;

std::string numberedKey(const char* word, int number) {
    return word + std::to_string(number);
}

// "lasttime" holds decimal text. Anything unreadable (not a number, out of
// range) counts as "never", which only means full lives on the next start.
std::int64_t parseTime(const std::string& text) {
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // A time before 1970 is damage too, and would make "now - last" overflow.
    if (errno != 0 || end == text.c_str() || value < 0) {
        engine::logWarning("progress store: \"%s\" holds \"%s\", not a time; taken as never",
                           kLastTimeKey, text.c_str());
        return 0;
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace

GameData* GameData::_instance = nullptr;

GameData* GameData::getInstance() {
    if (_instance == nullptr) _instance = new GameData();
    return _instance;
}

engine::KeyValueStore* GameData::store() const {
    engine::KeyValueStore* shared = engine::KeyValueStore::getInstance();
    if (shared == nullptr) {
        engine::logWarning(
            "progress store: no key-value store is open; progress lives in "
            "memory only");
        shared = engine::KeyValueStore::openInMemory();
    }
    return shared;
}

// The store itself keeps what failed and retries it at the next flush, and
// says why; here we only keep track, so that the game can tell the player.
void GameData::save() {
    if (batchDepth > 0) {
        batchDirty = true;
        return;
    }
    saved = store()->flush();
}

GameData::Batch::Batch() {
    ++getInstance()->batchDepth;
}

GameData::Batch::~Batch() {
    GameData* data = getInstance();
    if (--data->batchDepth > 0 || !data->batchDirty) return;
    data->batchDirty = false;
    data->save();
}

void GameData::resetInstance() {
    delete _instance;
}

GameData::GameData() {
    topLevel = store()->getIntegerForKey(kTopLevelKey, 1);
    if (topLevel < 1 || topLevel > MAX_TOP_LEVEL) {
        // The star total walks every level below the top one; a damaged
        // value must not turn that into minutes of reads.
        engine::logWarning("progress store: \"%s\" holds %d, outside 1..%d; taken as %d",
                           kTopLevelKey, topLevel, MAX_TOP_LEVEL, topLevel < 1 ? 1 : MAX_TOP_LEVEL);
        topLevel = topLevel < 1 ? 1 : MAX_TOP_LEVEL;
    }
    for (int type = 0; type < BOOSTER_KINDS; ++type) {
        int count = store()->getIntegerForKey(getBoosterCountKey(type), START_BOOSTER_COUNT);
        if (count < -1) {
            engine::logWarning("progress store: \"%s\" holds %d, below -1; taken as 0",
                               getBoosterCountKey(type).c_str(), count);
            count = 0;
        }
        boosterCounts[type] = count;
    }
    // Lives and coins are held in range by every change, so a value outside
    // it is damage; the screens would show it as it stands.
    energy = store()->getIntegerForKey(kEnergyKey, 0);
    if (energy < 0 || energy > MAX_ENERGY) {
        int held = std::clamp(energy, 0, static_cast<int>(MAX_ENERGY));
        engine::logWarning("progress store: \"%s\" holds %d, outside 0..%d; taken as %d",
                           kEnergyKey, energy, MAX_ENERGY, held);
        energy = held;
    }
    coin = store()->getIntegerForKey(kCoinKey, START_COINS);
    if (coin < 0) {
        engine::logWarning("progress store: \"%s\" holds %d, below 0; taken as 0", kCoinKey, coin);
        coin = 0;
    }
    lastEnergyTime = parseTime(store()->getStringForKey(kLastTimeKey, "0"));
    // No life was ever spent (or this is the first start): full lives. Only
    // memory changes; the store learns the count with the first spend.
    if (lastEnergyTime == 0) energy = MAX_ENERGY;
}

GameData::~GameData() {
    if (_instance == this) _instance = nullptr;
}

// Keys

std::string GameData::getLevelStarKey(int level) {
    return numberedKey("star", level);
}
std::string GameData::getLevelScoreKey(int level) {
    return numberedKey("score", level);
}
std::string GameData::getBoosterCountKey(int type) {
    return numberedKey("booster", type);
}

// Levels

int GameData::getLevelStar(int level) {
    return std::clamp(store()->getIntegerForKey(getLevelStarKey(level), 0), 0, 3);
}

void GameData::setLevelStar(int level, int stars) {
    store()->setIntegerForKey(getLevelStarKey(level), std::clamp(stars, 0, 3));
}

int GameData::getTotalStar() {
    int total = 0;
    for (int level = 1; level < topLevel; ++level)
        total += getLevelStar(level);
    return total;
}

int GameData::getLevelMaxScore(int level) {
    return store()->getIntegerForKey(getLevelScoreKey(level), 0);
}

void GameData::setLevelMaxScore(int level, int score) {
    store()->setIntegerForKey(getLevelScoreKey(level), score);
}

void GameData::onLevelPass(int level, int score, int stars) {
    if (level == topLevel && topLevel < MAX_TOP_LEVEL) {
        topLevel = level + 1;
        store()->setIntegerForKey(kTopLevelKey, topLevel);
    }
    if (getLevelMaxScore(level) < score) setLevelMaxScore(level, score);
    // Compared as reads see it: a corrupt stored 7 already counts as 3 and
    // is never replaced by less.
    if (getLevelStar(level) < std::clamp(stars, 0, 3)) setLevelStar(level, stars);
    save();
}

void GameData::clear() {
    topLevel = 1;
    store()->setIntegerForKey(kTopLevelKey, topLevel);
    save();
}

// Boosters

bool GameData::checkBooster(int type, const char* operation) const {
    if (type >= 0 && type < BOOSTER_KINDS) return true;
    engine::logError("progress store: %s with booster code %d, outside 0..%d", operation, type,
                     BOOSTER_KINDS - 1);
    return false;
}

void GameData::notifyBooster(int type) {
    // Called through a copy: a listener may empty or replace itself (its
    // owner closing) while it runs.
    if (std::function<void()> listener = boosterListeners[type]) listener();
}

bool GameData::getBoosterEnabled(int type) const {
    return checkBooster(type, "getBoosterEnabled") && boosterCounts[type] != -1;
}

int GameData::getBoosterCount(int type) const {
    if (!checkBooster(type, "getBoosterCount")) return 0;
    return std::max(boosterCounts[type], 0);
}

void GameData::setBoosterEnabled(int type) {
    if (!checkBooster(type, "setBoosterEnabled") || boosterCounts[type] != -1) return;
    boosterCounts[type] = 0;
    saveBoosterCount(type);
    notifyBooster(type);
}

void GameData::decBoosterCount(int type) {
    if (!checkBooster(type, "decBoosterCount") || boosterCounts[type] < 1) return;
    --boosterCounts[type];
    saveBoosterCount(type);
    notifyBooster(type);
}

void GameData::plusBoosterCount(int type, int n) {
    if (!checkBooster(type, "plusBoosterCount") || n < 1) return;
    int& count = boosterCounts[type];
    if (count == -1) {
        count = n;
    } else {
        // Summed in 64 bits: a huge gift must not wrap into a negative count.
        std::int64_t sum = static_cast<std::int64_t>(count) + n;
        count = static_cast<int>(std::clamp<std::int64_t>(sum, 0, INT32_MAX));
    }
    saveBoosterCount(type);
    notifyBooster(type);
}

void GameData::saveBoosterCount(int type) {
    if (!checkBooster(type, "saveBoosterCount")) return;
    store()->setIntegerForKey(getBoosterCountKey(type), boosterCounts[type]);
    save();
}

// Lives and coins

void GameData::plusEnergy(int n) {
    std::int64_t lives = static_cast<std::int64_t>(energy) + n;
    energy = static_cast<int>(std::clamp<std::int64_t>(lives, 0, MAX_ENERGY));
    store()->setIntegerForKey(kEnergyKey, energy);
    save();
    if (std::function<void(int)> listener = energyListener) listener(energy);
}

void GameData::plusCoin(int n) {
    std::int64_t coins = static_cast<std::int64_t>(coin) + n;
    coin = static_cast<int>(std::clamp<std::int64_t>(coins, 0, INT32_MAX));
    store()->setIntegerForKey(kCoinKey, coin);
    save();
    if (std::function<void(int)> listener = coinListener) listener(coin);
}

void GameData::setLastEnergyTime(std::int64_t t) {
    lastEnergyTime = t;
    // Written in full 64-bit decimal: the reader converts into 64 bits, and a
    // 32-bit text would turn negative in 2038 and stop the life clock.
    store()->setStringForKey(kLastTimeKey, std::to_string(t));
    save();
}

// Out-of-moves counter

void GameData::plusOutOfMovesTotal() {
    int total = store()->getIntegerForKey(kOutOfMovesKey, 0);
    store()->setIntegerForKey(kOutOfMovesKey, total < INT32_MAX ? total + 1 : total);
    save();
}

int GameData::getOutOfMovesTotal() {
    return store()->getIntegerForKey(kOutOfMovesKey, kOutOfMovesFirstRead);
}

void GameData::clearOutOfMovesTotal() {
    store()->setIntegerForKey(kOutOfMovesKey, 0);
    save();
}

// Daily allowances

int GameData::getTodayAvailableAds(int kind) {
    if (kind < 0 || kind >= AD_KINDS) {
        engine::logError("progress store: daily allowance of ad kind %d, outside 0..%d", kind,
                         AD_KINDS - 1);
        return 0;
    }
    int lastDay = store()->getIntegerForKey(numberedKey("DailyAds_", kind), 0);
    int left = store()->getIntegerForKey(numberedKey("DailyTotalAds_", kind), 0);
    if (lastDay > 0) {
        // Days are compared by their midnights, not by 86400 s: the day after
        // the clocks go forward is only 23 hours past the stored midnight,
        // and must still bring a fresh allowance. A stored day after today
        // (the clock was set back) counts as the same day, so moving the
        // clock back and forth gains nothing.
        if (Clock::localMidnight(lastDay) >= Clock::todayMidnight()) return std::max(left, 0);
    }
    return getDailyAllowance(kind);
}

void GameData::setTodayAdsClick(int kind) {
    if (kind < 0 || kind >= AD_KINDS) {
        engine::logError("progress store: reward taken of ad kind %d, outside 0..%d", kind,
                         AD_KINDS - 1);
        return;
    }
    int available = getTodayAvailableAds(kind);
    store()->setIntegerForKey(numberedKey("DailyAds_", kind),
                              static_cast<int>(static_cast<std::int32_t>(Clock::todayMidnight())));
    store()->setIntegerForKey(numberedKey("DailyTotalAds_", kind), available - 1);
}

// Rate prompt

int GameData::getLastRateAbsDays() {
    std::vector<std::uint8_t> bytes = store()->getDataForKey(kRateTimeKey);
    if (bytes.empty()) return kRateDaysWhenNever;
    if (bytes.size() < sizeof(std::int64_t)) {
        // A short value is damage, not a time; asking again is harmless.
        engine::logWarning("progress store: \"%s\" holds %zu bytes, not 8; taken as never",
                           kRateTimeKey, bytes.size());
        return kRateDaysWhenNever;
    }
    std::int64_t t = 0;
    std::memcpy(&t, bytes.data(), sizeof t);
    std::int64_t elapsed = 0;
    if (__builtin_sub_overflow(Clock::now(), t, &elapsed)) {
        // Eight bytes that are no time of this era; the prompt may come.
        engine::logWarning("progress store: \"%s\" holds no usable time; taken as never",
                           kRateTimeKey);
        return kRateDaysWhenNever;
    }
    std::int64_t days = elapsed / SECONDS_PER_DAY;
    return static_cast<int>(std::clamp<std::int64_t>(days, INT32_MIN, INT32_MAX));
}

void GameData::setRateAbsDays() {
    std::int64_t t = Clock::now();
    std::vector<std::uint8_t> bytes(sizeof t);
    std::memcpy(bytes.data(), &t, sizeof t);
    store()->setDataForKey(kRateTimeKey, bytes);
}

bool GameData::isRateClickOk() {
    return store()->getBoolForKey(kRateOkKey, false);
}

void GameData::clickRateOk() {
    store()->setBoolForKey(kRateOkKey, true);
}

// ---------------------------------------------------------------------------
// First-time hints

std::string GameData::getHintSeenKey(const std::string& name) {
    return "hint_" + name;
}

bool GameData::isHintSeen(const std::string& name) {
    if (name.empty()) return false;
    return store()->getBoolForKey(getHintSeenKey(name), false);
}

void GameData::setHintSeen(const std::string& name) {
    if (name.empty()) return;
    store()->setBoolForKey(getHintSeenKey(name), true);
    save();
}
