/*
 * Drives one frame in update(): the scaled dt goes to the action manager, then to node updates,
 * then to keyed timers. While _walking is set, the lists being walked are never shrunk or
 * reordered: removals only mark entries dead, new node updates wait in _updatesToAdd, and new
 * timers go to the end of _timers. Each such change sets _dirty, except a plain timer append, and
 * compact() does the real clean-up once the walk ends. Outside a walk, the unschedule calls
 * compact at once.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/ActionManager.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {
// A timer due within this much of now fires now, so that sixty steps of
// 1/60 s reach a one-second delay on the sixtieth step, not the sixty-first.
constexpr double kDueSlack = 1e-6;

// A null target is never held, so its call-backs run without any node being active.
bool isHeld(const Node* target) {
    return target && !target->isActive();
}
}  // namespace

Scheduler::Scheduler() {
    _updates.reserve(64);
    _timers.reserve(64);
}

// A timer sits in exactly one of the two lists, so deleting both frees each timer once.
Scheduler::~Scheduler() {
    for (Timer* t : _timers)
        delete t;
    for (Timer* t : _spareTimers)
        delete t;
}

// Per-frame updates

void Scheduler::scheduleUpdate(Node* target, int priority) {
    if (!target) {
        logWarning("Scheduler::scheduleUpdate: null target refused");
        return;
    }
    if (isUpdateScheduled(target)) return;
    UpdateEntry entry{target, priority, _nextOrder++, false};
    if (_walking) {
        _updatesToAdd.push_back(entry);
        _dirty = true;
        return;
    }
    // upper_bound inserts after equal priorities, which keeps scheduling order: adding priority 0
    // to 0, 0, 5 puts it at index 2.
    auto at = std::upper_bound(_updates.begin(), _updates.end(), priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    _updates.insert(at, entry);
}

void Scheduler::unscheduleUpdate(const Node* target) {
    // Both lists are searched because a target scheduled earlier in this same walk is still in
    // _updatesToAdd.
    for (auto* list : {&_updates, &_updatesToAdd})
        for (UpdateEntry& e : *list)
            if (e.target == target && !e.dead) {
                e.dead = true;
                _dirty = true;
            }
    if (!_walking) compact();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    for (const auto* list : {&_updates, &_updatesToAdd})
        for (const UpdateEntry& e : *list)
            if (e.target == target && !e.dead) return true;
    return false;
}

// Keyed call-backs

Scheduler::Timer* Scheduler::findTimer(const Node* target, std::string_view key) const {
    for (Timer* t : _timers)
        if (!t->dead && t->target == target && t->key == key) return t;
    return nullptr;
}

void Scheduler::schedule(Callback callback, Node* target, std::string_view key, float interval,
                         uint32_t times, float delay) {
    if (!callback) {
        logWarning("Scheduler::schedule: empty call-back for key \"%.*s\" refused",
                   static_cast<int>(key.size()), key.data());
        return;
    }
    // Outside a walk this moves the replaced timer to _spareTimers, where the lines below can
    // reuse it; during a walk it stays in _timers, dead, until compact().
    unschedule(target, key);
    Timer* timer = nullptr;
    if (_spareTimers.empty()) {
        timer = new Timer;
    } else {
        timer = _spareTimers.back();
        _spareTimers.pop_back();
    }
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    // A zero or negative delay falls back to the interval; with both zero the timer is due at the
    // next update it takes part in.
    timer->untilNext = delay > 0.0f ? delay : timer->interval;
    timer->sinceLast = 0.0;
    timer->remaining = times == 0 ? 1 : times;
    timer->dead = false;
    _timers.push_back(timer);
}

void Scheduler::unschedule(const Node* target, std::string_view key) {
    if (Timer* t = findTimer(target, key)) {
        t->dead = true;
        _dirty = true;
        if (!_walking) compact();
    }
}

bool Scheduler::isScheduled(const Node* target, std::string_view key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    if (!target) return;
    unscheduleUpdate(target);
    for (Timer* t : _timers)
        if (t->target == target && !t->dead) {
            t->dead = true;
            _dirty = true;
        }
    if (!_walking) compact();
}

void Scheduler::unscheduleAll() {
    for (UpdateEntry& e : _updates)
        e.dead = true;
    for (UpdateEntry& e : _updatesToAdd)
        e.dead = true;
    for (Timer* t : _timers)
        t->dead = true;
    _dirty = true;
    if (!_walking) compact();
}

void Scheduler::compact() {
    // During a walk _dirty stays set, so the call at the end of update() does the work.
    if (_walking || !_dirty) return;
    _dirty = false;
    std::erase_if(_updates, [](const UpdateEntry& e) { return e.dead; });
    for (const UpdateEntry& e : _updatesToAdd) {
        if (e.dead) continue;
        auto at = std::upper_bound(_updates.begin(), _updates.end(), e.priority,
                                   [](int p, const UpdateEntry& x) { return p < x.priority; });
        _updates.insert(at, e);
    }
    _updatesToAdd.clear();
    // Live timers slide down in place and keep their order, which is also their firing order: A,
    // dead B, C becomes A, C with kept at 2.
    size_t kept = 0;
    for (Timer* t : _timers) {
        if (t->dead) {
            // The call-back's captures go now, as they would with the timer.
            t->callback = nullptr;
            _spareTimers.push_back(t);
        } else
            _timers[kept++] = t;
    }
    _timers.resize(kept);
}

double Scheduler::getTimeUntilNextTimer() const {
    // A stopped clock brings no call-back; a slowed one takes longer.
    if (!(_timeScale > 0.0f)) return -1.0;
    double next = -1.0;
    for (const Timer* t : _timers) {
        if (t->dead || isHeld(t->target)) continue;
        // Dividing converts scaled time back to frame time: 1 s left at scale 0.5 takes 2 s.
        double left = (t->untilNext > kDueSlack ? t->untilNext : 0.0) / _timeScale;
        if (next < 0.0 || left < next) next = left;
    }
    return next;
}

// The frame step

void Scheduler::update(float dt) {
    dt *= _timeScale;
    if (_actionManager) _actionManager->update(dt);

    _walking = true;
    size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // The dead flag is tested first, so the target of an entry unscheduled earlier in this
        // walk is not touched.
        if (_updates[i].dead || isHeld(_updates[i].target)) continue;
        _updates[i].target->update(dt);
    }

    // Call-backs may schedule (appending) or unschedule (marking dead);
    // neither moves a timer, so the pointer stays good through the call.
    size_t timerCount = _timers.size();
    // The count is taken beforehand, so timers appended by call-backs start counting down next
    // frame. Indexing also survives the vector reallocating.
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = _timers[i];
        if (t->dead || isHeld(t->target)) continue;
        t->untilNext -= dt;
        t->sinceLast += dt;
        // An overshoot is carried into the next wait: with interval 0.1 and steps of 0.016, the
        // seventh step leaves -0.012, so the next wait is 0.088 while the call-back receives
        // 0.112.
        if (t->untilNext > kDueSlack) continue;
        float elapsed = static_cast<float>(t->sinceLast);
        t->sinceLast = 0.0;
        // The last run is marked dead before the call, so a call-back that schedules its own key
        // again gets a fresh timer instead of clashing with this one.
        if (t->remaining != REPEAT_FOREVER && --t->remaining == 0) {
            t->dead = true;
            _dirty = true;
        }
        // A long frame fires once, not once per interval it covered.
        t->untilNext = std::max(0.0, t->untilNext + t->interval);
        t->callback(elapsed);
    }
    _walking = false;
    compact();
}

}  // namespace engine
