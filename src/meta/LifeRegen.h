#pragma once
// The life-regeneration rule: one life every 30 minutes while lives are below
// the maximum, credited for whole intervals of wall-clock time, with a
// whole-second countdown that the level map shows and ticks every frame.
//
// The rule knows nothing of the engine or the store: it works on an
// EnergyAccount (the progress store implements one; tests use a plain one)
// and takes "now" as an argument, so a test can step through hours in a line.
//
// Use: refresh() whenever the map is built or comes back to the front,
// tick() every frame, spendLife() when a level starts.

#include <cstdint>
#include <string>

// What the rule reads and changes: lives and the time a life was last
// credited (0 = never).
class EnergyAccount {
public:
    virtual int getEnergy() const = 0;
    // Adds n lives (negative spends), held in 0..MAX_ENERGY by the account.
    virtual void plusEnergy(int n) = 0;
    virtual std::int64_t getLastEnergyTime() const = 0;
    virtual void setLastEnergyTime(std::int64_t t) = 0;

protected:
    ~EnergyAccount() = default;
};

class LifeRegen {
public:
    static constexpr int MAX_ENERGY = 5;
    static constexpr int ENERGY_CHARGE_SECONDS = 1800;

    // Credits whole intervals since the last credit and sets the countdown to
    // what is left of the current one. With full lives the countdown stops.
    // A last-credit time in the future (the clock was set back), one too far
    // away to subtract, or "never" with lives missing restarts the interval
    // now, so the countdown never exceeds one interval.
    void refresh(EnergyAccount& account, std::int64_t now);

    // Advances the countdown by a frame. At most one second is taken per
    // call. When the countdown reaches 0 a life is credited, and the next
    // interval starts while lives are still missing. Returns true when the
    // shown countdown or the lives changed.
    bool tick(EnergyAccount& account, float frameSeconds, std::int64_t now);

    // Spends a life to start a level. False (nothing changes) with no lives.
    // Spending from full lives starts a fresh interval now; spending below
    // full leaves the running countdown alone.
    bool spendLife(EnergyAccount& account, std::int64_t now);

    // Stops the countdown (lives became full by another way).
    void stop();

    bool isRunning() const { return _running; }
    // Whole seconds until the next life.
    int getRemaining() const { return _remaining; }
    // The countdown as "mm:ss".
    std::string formatRemaining() const;
    static std::string formatSeconds(int seconds);

private:
    void start(int remaining);

    int _remaining = 0;
    float _accumulator = 0.0f;
    bool _running = false;
};
