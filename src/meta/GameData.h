#pragma once
// The player's progress and economy: unlocked levels, stars and best scores,
// booster counts, lives, coins, the out-of-moves counter, the daily
// allowances and the rate prompt.
//
// Hot values live in memory and every change is written to the engine's
// key-value store at once under fixed keys; the operations that matter to
// the player's purse (levels, boosters, lives, coins, the life clock, the
// out-of-moves counter) flush the store as they write, the rest ride along
// with the next flush. Absent keys read as a fresh install's values, so
// there is no save format of our own and nothing to migrate.
//
// Sections: keys; levels; boosters; lives and coins; out-of-moves; daily
// allowances; rate prompt; first-time hints; lifecycle.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "meta/LifeRegen.h"

namespace engine {
class KeyValueStore;
}

class GameData final : public EnergyAccount {
public:
    static constexpr int MAX_ENERGY = LifeRegen::MAX_ENERGY;
    static constexpr int ENERGY_CHARGE_SECONDS = LifeRegen::ENERGY_CHARGE_SECONDS;
    static constexpr int START_COINS = 200;
    static constexpr int START_BOOSTER_COUNT = 3;
    static constexpr int SECONDS_PER_DAY = 86400;
    static constexpr int BOOSTER_KINDS = 10;
    static constexpr int AD_KINDS = 4;
    // Far beyond any level file; a stored top level above it is damage.
    static constexpr int MAX_TOP_LEVEL = 100000;

    // Built on first use from the shared key-value store. Every read and
    // write goes to the store that is shared at that moment (a store opened
    // again replaces the old one, which is then gone), and to an in-memory
    // one, with a warning, when none is open.
    static GameData* getInstance();
    // Drops the singleton; the next getInstance() reads the store again.
    static void resetInstance();
    // The singleton if it exists (null otherwise); never builds one.
    static GameData* peekInstance() { return _instance; }

    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // Keys: "star12", "score12", "booster0"
    static std::string getLevelStarKey(int level);
    static std::string getLevelScoreKey(int level);
    static std::string getBoosterCountKey(int type);

    // Levels. Levels are numbered from 1; topLevel is the highest unlocked.
    int getTopLevel() const { return topLevel; }
    // Stored stars clamped to 0..3.
    int getLevelStar(int level);
    // Clamps to 0..3; no flush.
    void setLevelStar(int level, int stars);
    // Stars of the levels below topLevel; stars stored for locked levels
    // do not count.
    int getTotalStar();
    int getLevelMaxScore(int level);
    void setLevelMaxScore(int level, int score);
    // A won level: unlocks the next one when it was the top level, raises the
    // best score and the stars (never lowers them), then one flush.
    void onLevelPass(int level, int score, int stars);
    // Locks the map back to level 1; stars and scores stay.
    void clear();

    // Boosters, by booster code 0..9; a code outside is refused with a
    // logged error (reads give 0, changes do nothing). A count of -1 means
    // the booster is not enabled yet.
    bool getBoosterEnabled(int type) const;
    // The count, -1 reported as 0.
    int getBoosterCount(int type) const;
    // -1 becomes 0; other counts are left alone.
    void setBoosterEnabled(int type);
    // Takes one when there is at least one; otherwise silent.
    void decBoosterCount(int type);
    // n < 1 does nothing. Enables a disabled booster with n.
    void plusBoosterCount(int type, int n);
    void saveBoosterCount(int type);
    // One optional listener per kind, called after each change of its count;
    // owners empty theirs before they go.
    std::array<std::function<void()>, BOOSTER_KINDS> boosterListeners;

    // Lives and coins
    int getEnergy() const override { return energy; }
    // Lives become clamp(lives + n, 0, 5); stored, flushed, listener told.
    void plusEnergy(int n) override;
    int getCoin() const { return coin; }
    // Coins become max(coins + n, 0); stored, flushed, listener told.
    void plusCoin(int n);
    std::int64_t getLastEnergyTime() const override { return lastEnergyTime; }
    void setLastEnergyTime(std::int64_t t) override;
    std::function<void(int)> energyListener;
    std::function<void(int)> coinListener;

    // Out-of-moves counter: coin-look offers since the last continue taken.
    void plusOutOfMovesTotal();
    // 6 when never written, so a new player's first offer is free.
    int getOutOfMovesTotal();
    void clearOutOfMovesTotal();

    // Daily allowances by ad kind 0..3 (coin packs 1-3, daily reward); a day
    // is a local calendar day. Other kinds give 0 and record nothing.
    int getTodayAvailableAds(int kind);
    // Records one reward taken today; callers check availability first.
    void setTodayAdsClick(int kind);
    static int getDailyAllowance(int kind) { return kind < 2 ? 5 : 1; }

    // Rate prompt
    // Whole days since the last prompt; 7 when there was none.
    int getLastRateAbsDays();
    void setRateAbsDays();
    bool isRateClickOk();
    void clickRateOk();

    // First-time hints, by the hint's name ("swap", "paper"): each is shown
    // once per player. "hint_swap" holds true once seen; an empty name is
    // never seen and cannot be marked.
    static std::string getHintSeenKey(const std::string& name);
    bool isHintSeen(const std::string& name);
    // Stored and flushed at once, so a restart right after the hint does
    // not bring it back.
    void setHintSeen(const std::string& name);

    // Saving
    // False while the last flush of the store failed (a full disk, a
    // read-only file): the progress is kept in memory and goes to the file,
    // whole, with the next flush that succeeds.
    bool isProgressSaved() const { return saved; }

    // Changes that belong together (coins paid and the booster bought for
    // them) reach the file as one: while a Batch lives, the changes are
    // written but not flushed, and the outermost Batch flushes them all at
    // once when it ends. A failing flush then keeps all of them pending, so
    // the file never holds one half of a purchase.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

private:
    GameData();
    engine::KeyValueStore* store() const;
    bool checkBooster(int type, const char* operation) const;
    void notifyBooster(int type);
    // Flushes the store and remembers whether that worked.
    void save();

    int topLevel = 1;
    std::array<int, BOOSTER_KINDS> boosterCounts{};
    int energy = 0;
    int coin = START_COINS;
    std::int64_t lastEnergyTime = 0;
    bool saved = true;
    int batchDepth = 0;
    bool batchDirty = false;

    static GameData* _instance;
};
