#pragma once
// The frame clock's call-backs. Owned by the Director.
//
// Order inside one frame: first the actions (ActionManager), then the nodes'
// update(dt) calls ordered by priority (lower first) and, for equal
// priorities, by the order they were scheduled, then the keyed call-backs in
// the order they were scheduled. Anything scheduled during a frame starts on
// the next one; anything unscheduled during a frame does not run again in it.
// A node's call-backs wait while the node is not active (not in the running
// scene, or paused by itself or an ancestor). Call-backs with a null target
// always run.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ActionManager;
class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr uint32_t REPEAT_FOREVER = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls target->update(dt) every frame; again for the same node only
    // changes nothing.
    void scheduleUpdate(Node* target, int priority = 0);
    void unscheduleUpdate(const Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // Calls back with the time since the last call (or since scheduling):
    // first after `delay` (after `interval` when delay is 0), then every
    // `interval` seconds, at most once a frame, `times` times in all (0 is
    // taken as 1). The same target and key again replaces the schedule.
    // An empty callback is refused with a logged line.
    void schedule(Callback callback, Node* target, std::string_view key, float interval,
                  uint32_t times = REPEAT_FOREVER, float delay = 0.0f);
    void unschedule(const Node* target, std::string_view key);
    bool isScheduled(const Node* target, std::string_view key) const;
    // Both kinds for one target.
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();

    // Scales every dt (actions included); 1 by default.
    void setTimeScale(float scale) { _timeScale = scale; }
    float getTimeScale() const { return _timeScale; }

    // Seconds of frame time (the dt given to update, before the time scale)
    // until the next keyed call-back of an active or targetless schedule is
    // due: 0 when one is due at the next frame (every-frame schedules), a
    // negative number when none is waiting or the time scale is 0.
    // Per-frame updates do not count: code that keeps its own timers in
    // update() tells the Director when it needs a frame (requestWakeUp).
    double getTimeUntilNextTimer() const;

    void setActionManager(ActionManager* manager) { _actionManager = manager; }
    void update(float dt);

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        uint64_t order;
        bool dead;
    };
    struct Timer {
        Callback callback;
        Node* target;
        std::string key;
        double interval;
        double untilNext;
        double sinceLast;
        uint32_t remaining;
        bool dead;
    };
    void compact();
    Timer* findTimer(const Node* target, std::string_view key) const;

    std::vector<UpdateEntry> _updates;       // sorted by priority, then order
    std::vector<UpdateEntry> _updatesToAdd;  // scheduled during a walk
    std::vector<Timer*> _timers;             // stable addresses: call-backs may schedule
    // Finished timers kept for the next schedule: a call-back that schedules
    // itself again (a random idle animation) would otherwise make a timer
    // and its key every time.
    std::vector<Timer*> _spareTimers;
    ActionManager* _actionManager = nullptr;
    uint64_t _nextOrder = 0;
    float _timeScale = 1.0f;
    bool _walking = false;
    bool _dirty = false;
};

}  // namespace engine
