/*
 * Turns a progress t, normally 0 to 1, into property values on a target node, and builds larger
 * actions out of smaller ones. Starting an action reads the node's current values where it needs
 * them, each update writes a value worked out from those and t, and stop ends it. Composites hold
 * a reference to their parts, translate their own time into each part's, and drive start, update
 * and stop in that order. A part's call-back may stop the composite in mid-update, so the loops
 * look at _target again before they go on. Clones and reversed actions are built from the
 * parameters, never from the progress made so far.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {
// At t = 1 the end value is returned as it is, because a + (b - a) can miss b in float: from
// 100000000 to 1 the difference rounds to -100000000 and the sum gives 0. Other values of t are
// not clamped, so a t past 1 extrapolates.
float lerp(float a, float b, float t) {
    return t == 1.0f ? b : a + (b - a) * t;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

// Rounds to the nearest step, so 0 to 255 at t = 0.5 gives 127.5 and then 128. The clamp comes
// before the cast because a t outside 0 to 1 can leave the byte range (200 to 255 at t = 1.1 is
// about 260), and converting such a float to uint8_t is undefined.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    if (t == 1.0f) return b;
    float v = std::round(static_cast<float>(a) + (static_cast<float>(b) - a) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Autoreleased result of an init that cannot fail past its arguments.
template <typename T, typename... Args>
T* make(Args&&... args) {
    return createAndInit<T>(std::forward<Args>(args)...);
}
}  // namespace

// Moves

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return make<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, Vec2 position) {
    initWithDuration(duration);
    _end = position;
    return true;
}

// The start is read here and not in init, so the move sets out from wherever the node is when its
// turn comes, and an action started again measures afresh. The target must not be null.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

// The position is worked out from the stored start each time, not added to the current one, so
// uneven frames build up no error. It also overwrites what others set: of two moves on one node,
// the one updated last in a frame wins.
void MoveTo::update(float t) {
    if (_target) _target->setPosition(lerp(_start, _end, t));
}

MoveTo* MoveTo::clone() const {
    return create(_duration, _end);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return make<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta) {
    initWithDuration(duration);
    _delta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

// The end is start + delta, fixed by the start read in startWithTarget. With start x = 10 and
// delta x = 40, t = 0.25 gives 20 and t = 1 gives 50.
void MoveBy::update(float t) {
    if (_target) _target->setPosition(lerp(_start, _start + _delta, t));
}

MoveBy* MoveBy::clone() const {
    return create(_duration, _delta);
}
MoveBy* MoveBy::reverse() const {
    return create(_duration, -_delta);
}

// Scales

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    initWithDuration(duration);
    _endX = scaleX;
    _endY = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (_target) _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}

ScaleTo* ScaleTo::clone() const {
    return create(_duration, _endX, _endY);
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}
ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return make<ScaleBy>(duration, factorX, factorY);
}

bool ScaleBy::init(float duration, float factorX, float factorY) {
    initWithDuration(duration);
    _factorX = factorX;
    _factorY = factorY;
    return true;
}

// The factors apply to the scale found here, so running the same action twice multiplies twice: 2
// with a factor of 1.5 ends at 3, and a second run ends at 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

// The scale moves in a straight line between start and start * factor, not along a power curve:
// from 2 with a factor of 1.5, halfway is 2.5.
void ScaleBy::update(float t) {
    if (_target)
        _target->setScale(lerp(_startX, _startX * _factorX, t),
                          lerp(_startY, _startY * _factorY, t));
}

ScaleBy* ScaleBy::clone() const {
    return create(_duration, _factorX, _factorY);
}

// The inverse factor undoes the scaling (1.5 is followed by 1 / 1.5). A null result makes the
// reverse of a sequence, spawn or repeat holding this action null as well, so callers have to
// check for it.
ScaleBy* ScaleBy::reverse() const {
    if (_factorX == 0.0f || _factorY == 0.0f) {
        logWarning("ScaleBy::reverse: a zero factor cannot be undone");
        return nullptr;
    }
    return create(_duration, 1.0f / _factorX, 1.0f / _factorY);
}

// Rotations

RotateTo* RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    initWithDuration(duration);
    _end = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // The short way round: the difference folded into (-180, 180].
    float diff = std::fmod(_end - _start, 360.0f);
    // fmod keeps the sign of the difference and leaves it inside (-360, 360), so one fold is
    // enough. From 350 to 10 the difference is -340 and becomes 20; from 10 to 350 it is 340 and
    // becomes -20. Exactly half a turn goes the positive way, since -180 turns into 180.
    if (diff > 180.0f) diff -= 360.0f;
    if (diff <= -180.0f) diff += 360.0f;
    _delta = diff;
}

// From 350 to 10 the rotation climbs towards 370 and is then set to 10, which looks the same. A t
// above 1 also gives the end angle, so this action does not overshoot.
void RotateTo::update(float t) {
    if (!_target) return;
    // At the end land on the asked angle itself, not on start + delta,
    // which may differ by whole turns.
    _target->setRotation(t >= 1.0f ? _end : _start + _delta * t);
}

RotateTo* RotateTo::clone() const {
    return create(_duration, _end);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return make<RotateBy>(duration, deltaDegrees);
}

bool RotateBy::init(float duration, float deltaDegrees) {
    initWithDuration(duration);
    _delta = deltaDegrees;
    return true;
}

// The delta is used whole, with no folding as in RotateTo: 720 makes two full turns, and the
// node's rotation ends 720 higher.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(lerp(_start, _start + _delta, t));
}

RotateBy* RotateBy::clone() const {
    return create(_duration, _delta);
}
RotateBy* RotateBy::reverse() const {
    return create(_duration, -_delta);
}

// Fades and tints

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    initWithDuration(duration);
    _end = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_start, _end, t));
}

FadeTo* FadeTo::clone() const {
    return create(_duration, _end);
}

// A fade to 255 from whatever opacity the node has when the action starts. It does not set the
// node to 0 first, so on a node already at 255 nothing changes.
FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->init(duration, 255);
    a->autorelease();
    return a;
}
FadeIn* FadeIn::clone() const {
    return create(_duration);
}
// The opposite of a fade in is a fade to 0, not a return to the opacity the node had before, which
// is known only once an action has started.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->init(duration, 0);
    a->autorelease();
    return a;
}
FadeOut* FadeOut::clone() const {
    return create(_duration);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(_duration);
}

TintTo* TintTo::create(float duration, Color3B color) {
    return make<TintTo>(duration, color);
}

bool TintTo::init(float duration, Color3B color) {
    initWithDuration(duration);
    _end = color;
    return true;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getColor();
}

// Each channel is blended and rounded on its own, so the three reach their end values together at
// t = 1 but may change on different frames before that.
void TintTo::update(float t) {
    if (_target)
        _target->setColor({lerpByte(_start.r, _end.r, t), lerpByte(_start.g, _end.g, t),
                           lerpByte(_start.b, _end.b, t)});
}

TintTo* TintTo::clone() const {
    return create(_duration, _end);
}

// Timing and call-backs

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}
DelayTime* DelayTime::clone() const {
    return create(_duration);
}
// A wait is the same in both directions; returning an equal one keeps the timing of a reversed
// sequence and lets its reverse succeed.
DelayTime* DelayTime::reverse() const {
    return create(_duration);
}

CallFunc* CallFunc::create(Callback callback) {
    return make<CallFunc>(std::move(callback));
}

bool CallFunc::init(Callback callback) {
    _callback = std::move(callback);
    return true;
}

void CallFunc::update(float /*t*/) {
    // Called in place, not copied (a copy may allocate every frame): whoever
    // steps this action holds a reference to it across the call, so the
    // call-back survives even a call-back that stops the action.
    RefPtr<CallFunc> keep(this);
    if (_callback) _callback();
}

CallFunc* CallFunc::clone() const {
    return create(_callback);
}
// A call has no opposite, so the reverse calls the same thing again. In a reversed sequence it
// still happens, at its mirrored place.
CallFunc* CallFunc::reverse() const {
    return clone();
}

CallFuncN* CallFuncN::create(Function<void(Node*)> callback) {
    return make<CallFuncN>(std::move(callback));
}

bool CallFuncN::init(Function<void(Node*)> callback) {
    _callback = std::move(callback);
    return true;
}

// The target is passed as it stands when the call is made and is not checked here, unlike in the
// property actions: updated without a target, the call-back receives null.
void CallFuncN::update(float /*t*/) {
    RefPtr<CallFuncN> keep(this);
    if (_callback) _callback(_target);
}

CallFuncN* CallFuncN::clone() const {
    return create(_callback);
}
CallFuncN* CallFuncN::reverse() const {
    return clone();
}

// Composition

namespace {
// Runs before any part is retained, so a refused list leaves no reference behind. An empty list
// passes and makes a composite without parts.
bool allPresent(FiniteTimeAction* const* actions, size_t count, const char* who) {
    for (size_t i = 0; i < count; ++i)
        if (!actions[i]) {
            logWarning("%s::create: a null action in the list", who);
            return false;
        }
    return true;
}

// Takes a reference to each part; the list's storage is the composite's own.
void holdAll(ActionList<FiniteTimeAction*>& list, FiniteTimeAction* const* actions, size_t count) {
    list.clear();
    for (size_t i = 0; i < count; ++i) {
        actions[i]->retain();
        list.push_back(actions[i]);
    }
}

// Gives back the references holdAll took, one for each entry, so a part listed twice is released
// twice. Clearing the list keeps a later call from releasing them again.
void releaseAll(ActionList<FiniteTimeAction*>& actions) {
    for (auto* a : actions)
        a->release();
    actions.clear();
}

// Composites made from a list of parts, without copying the list first.
template <typename T>
T* makeComposite(FiniteTimeAction* const* actions, size_t count, const char* who) {
    if (!allPresent(actions, count, who)) return nullptr;
    return make<T>(actions, count);
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return makeComposite<Sequence>(actions.begin(), actions.size(), "Sequence");
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeComposite<Sequence>(actions.data(), actions.size(), "Sequence");
}

Sequence* Sequence::create(FiniteTimeAction* const* actions, size_t count) {
    return makeComposite<Sequence>(actions, count, "Sequence");
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    return init(actions.data(), actions.size());
}

bool Sequence::init(FiniteTimeAction* const* actions, size_t count) {
    releaseAll(_actions);
    holdAll(_actions, actions, count);
    float total = 0.0f;
    for (auto* a : _actions)
        total += a->getDuration();
    initWithDuration(total);
    // Each entry is the share of the whole at which a part ends, which is why the total has to be
    // known first. Durations 1, 0 and 3 give a total of 4 and the ends 0.25, 0.25 and 1. With a
    // total of 0 all ends are 1, which avoids the division and lets an update at t = 1 finish the
    // parts in order.
    _ends.clear();
    float sum = 0.0f;
    for (auto* a : _actions) {
        sum += a->getDuration();
        _ends.push_back(total > 0.0f ? sum / total : 1.0f);
    }
    // Pins the last end to exactly 1, whatever the division gave, so that t = 1 reaches the end of
    // the last part.
    if (!_ends.empty()) _ends.back() = 1.0f;
    return true;
}

Sequence::~Sequence() {
    releaseAll(_actions);
}

// No part is started yet: run() starts each one when its turn comes, so that it reads its start
// values from the node as the parts before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

// Only a part under way is stopped. Finished parts were stopped by run(), and later ones have not
// begun.
void Sequence::stop() {
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// Most sequences run on the action manager: step straight into the body,
// without a virtual call to update and without a reference of its own.
void Sequence::step(float dt) {
    float t;
    if (advance(dt, t)) run(t);
}

void Sequence::update(float t) {
    // Keep the target across call-backs that may stop this action.
    RefPtr<Sequence> keep(this);
    run(t);
}

void Sequence::run(float t) {
    // Most frames go on with the step under way: the loop below without
    // its turns (a started step is always a real one, _current < size).
    if (_currentStarted && _target && t < _ends[_current]) {
        const float begin = _current == 0 ? 0.0f : _ends[_current - 1];
        const float span = _ends[_current] - begin;
        _actions[_current]->update(span > 0.0f ? std::max(0.0f, (t - begin) / span) : 1.0f);
        return;
    }
    // One call can finish several parts when a frame is long. With the ends 0.25, 0.25 and 1, a
    // step from t = 0.1 to t = 0.5 completes the first part, starts and completes the one of no
    // length, then starts the third and updates it with (0.5 - 0.25) / 0.75, one third.
    while (_current < _actions.size() && _target) {
        FiniteTimeAction* step = _actions[_current];
        float begin = _current == 0 ? 0.0f : _ends[_current - 1];
        float end = _ends[_current];
        if (!_currentStarted) {
            if (t < begin && _current > 0) return;
            step->startWithTarget(_target);
            _currentStarted = true;
        }
        if (t >= end) {
            // A part gets a full update at 1 before it is stopped, even if the frame jumped over
            // its whole share, so its end value is set and its call is made before the next part
            // starts.
            step->update(1.0f);
            step->stop();
            _currentStarted = false;
            ++_current;
            continue;
        }
        float span = end - begin;
        // A t that falls back below the start of this part holds it at 0. Finished parts are not
        // opened again.
        step->update(span > 0.0f ? std::max(0.0f, (t - begin) / span) : 1.0f);
        return;
    }
}

// The local list holds plain pointers and takes no references; the new sequence retains the copies
// itself. If a part's clone is null, makeComposite logs it and the result is null.
Sequence* Sequence::clone() const {
    ActionList<FiniteTimeAction*> copies;
    for (auto* a : _actions)
        copies.push_back(a->clone());
    return makeComposite<Sequence>(copies.begin(), copies.size(), "Sequence");
}

// Reverses the order as well as each part, so a move followed by a fade becomes the reversed fade
// followed by the reversed move. One part without a reverse gives null for the whole.
Sequence* Sequence::reverse() const {
    ActionList<FiniteTimeAction*> reversed;
    for (size_t i = _actions.size(); i-- > 0;) {
        FiniteTimeAction* r = _actions[i]->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return makeComposite<Sequence>(reversed.begin(), reversed.size(), "Sequence");
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return makeComposite<Spawn>(actions.begin(), actions.size(), "Spawn");
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return makeComposite<Spawn>(actions.data(), actions.size(), "Spawn");
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    return init(actions.data(), actions.size());
}

bool Spawn::init(FiniteTimeAction* const* actions, size_t count) {
    releaseAll(_actions);
    holdAll(_actions, actions, count);
    float longest = 0.0f;
    for (auto* a : _actions)
        longest = std::max(longest, a->getDuration());
    initWithDuration(longest);
    _finished.assign(_actions.size(), false);
    return true;
}

Spawn::~Spawn() {
    releaseAll(_actions);
}

// Unlike in a sequence, the parts all start at once and read their start values from the node
// before any of them has changed it in an update.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (auto* a : _actions)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions[i]->stop();
    // Marking everything finished keeps a second stop from stopping the parts again. If a part's
    // call-back made this stop, the update loop still under way also passes over the rest.
    _finished.assign(_actions.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    RefPtr<Spawn> keep(this);
    float whole = _duration;
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        // With parts of 1 and 4 seconds the whole is 4: at t = 0.25 the first has its own time 1
        // and ends, while the second is at 0.25. A part without duration ends on the first update.
        float d = _actions[i]->getDuration();
        // Own time: the action's share of the whole; at or past its own end
        // it lands exactly and stops.
        float own = (d <= 0.0f || whole <= 0.0f) ? 1.0f : t * whole / d;
        if (own >= 1.0f) {
            // Set before the part's last update because that update may call back and stop this
            // spawn; stop() then leaves this part alone, and it is stopped just once, below.
            _finished[i] = true;
            _actions[i]->update(1.0f);
            _actions[i]->stop();
        } else {
            _actions[i]->update(own);
        }
    }
}

Spawn* Spawn::clone() const {
    ActionList<FiniteTimeAction*> copies;
    for (auto* a : _actions)
        copies.push_back(a->clone());
    return makeComposite<Spawn>(copies.begin(), copies.size(), "Spawn");
}

Spawn* Spawn::reverse() const {
    ActionList<FiniteTimeAction*> reversed;
    for (auto* a : _actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return makeComposite<Spawn>(reversed.begin(), reversed.size(), "Spawn");
}

Repeat* Repeat::create(FiniteTimeAction* action, uint32_t times) {
    if (!action) {
        logWarning("Repeat::create: null action");
        return nullptr;
    }
    return make<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, uint32_t times) {
    _inner = action;
    _inner->retain();
    _times = times;
    initWithDuration(action->getDuration() * static_cast<float>(times));
    return true;
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

// The first round is started by update, not here, so with zero times the inner action is never
// started.
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerStarted = false;
}

void Repeat::stop() {
    if (_innerStarted) _inner->stop();
    _innerStarted = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    RefPtr<Repeat> keep(this);
    if (_times == 0) return;
    // Whole rounds done by time t plus the progress of the round under way.
    double rounds = t >= 1.0f ? static_cast<double>(_times) : static_cast<double>(t) * _times;
    while (_target && _completed < _times) {
        // Every round starts the inner action anew, so it reads its start values again: a relative
        // move goes on from where the last round ended, while a move to a fixed point has nowhere
        // left to go after the first.
        if (!_innerStarted) {
            _inner->startWithTarget(_target);
            _innerStarted = true;
        }
        if (rounds >= static_cast<double>(_completed) + 1.0) {
            _inner->update(1.0f);
            _inner->stop();
            _innerStarted = false;
            ++_completed;
            continue;
        }
        _inner->update(static_cast<float>(rounds - _completed));
        return;
    }
}

Repeat* Repeat::clone() const {
    return create(_inner->clone(), _times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logWarning("RepeatForever::create: null action");
        return nullptr;
    }
    return make<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    _inner = action;
    _inner->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

// With rounds of 1 second and an elapsed time of 3.5, the overshoot is 2.5: the inner action is
// restarted and given steps of 1, 1 and 0.5. An overshoot of 20.3 is above 16 rounds and is cut to
// 0.3. With zero duration the overshoot is 0, so there is one round per call and fmod is not
// reached.
void RepeatForever::step(float dt) {
    RefPtr<RepeatForever> keep(this);
    if (!_target) return;
    _inner->step(dt);
    // The target is checked again because the step may have run a call-back that stopped this
    // action; restarting the inner one then would bring it back to life.
    if (!_inner->isDone() || !_target) return;
    float d = _inner->getDuration();
    // Carry what the round overshot into the next one; a long frame may
    // cover several rounds, but never loop for ever on a zero duration.
    double over = d > 0.0f ? static_cast<double>(_inner->getElapsed()) - d : 0.0;
    // A frame longer than many rounds (a debugger stop) keeps only the
    // phase, not hundreds of rounds of work.
    if (over > 16.0 * d) over = std::fmod(over, static_cast<double>(d));
    _inner->stop();
    _inner->startWithTarget(_target);
    while (d > 0.0f && over > 0.0) {
        double part = std::min(over, static_cast<double>(d));
        _inner->step(static_cast<float>(part));
        over -= part;
        if (!_target) return;
        // A part as long as the whole round ends it, so the inner action is restarted at once,
        // even when nothing is left over, and the next frame finds it running.
        if (_inner->isDone()) {
            _inner->stop();
            _inner->startWithTarget(_target);
        }
    }
}

RepeatForever* RepeatForever::clone() const {
    return create(_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

Speed* Speed::create(Action* action, float speed) {
    if (!action) {
        logWarning("Speed::create: null action");
        return nullptr;
    }
    return make<Speed>(action, speed);
}

bool Speed::init(Action* action, float speed) {
    _inner = action;
    _inner->retain();
    _speed = speed;
    return true;
}

Speed::~Speed() {
    if (_inner) _inner->release();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

// A speed of 2 turns a frame of 0.016 seconds into 0.032 for the inner action. Zero and negative
// speeds give it steps of no length: it stands still and does not run backwards.
void Speed::step(float dt) {
    _inner->step(dt * std::max(0.0f, _speed));
}

bool Speed::isDone() const {
    return _inner->isDone();
}

// An action frozen by its speed reports that it does not animate, which keeps its node out of
// ActionManager's count of animating targets even though the action is still running.
bool Speed::isAnimating() const {
    return _speed > 0.0f && _inner->isAnimating();
}

Speed* Speed::clone() const {
    Action* inner = _inner->clone();
    return inner ? create(inner, _speed) : nullptr;
}

// The inner action is reversed and the speed kept, so the way back takes as long as the way there
// when the inner durations match.
Speed* Speed::reverse() const {
    Action* r = _inner->reverse();
    return r ? create(r, _speed) : nullptr;
}

// Visibility and removal

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}
// The progress is ignored: any update makes the node visible, and repeating it changes nothing.
void Show::update(float /*t*/) {
    if (_target) _target->setVisible(true);
}
Show* Show::clone() const {
    return create();
}
ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}
void Hide::update(float /*t*/) {
    if (_target) _target->setVisible(false);
}
Hide* Hide::clone() const {
    return create();
}
ActionInstant* Hide::reverse() const {
    return Show::create();
}

Place* Place::create(Vec2 position) {
    auto* a = new Place();
    a->_position = position;
    a->autorelease();
    return a;
}
// Jumps to the stored position without reading where the node was, so there is no start value to
// return to.
void Place::update(float /*t*/) {
    if (_target) _target->setPosition(_position);
}
Place* Place::clone() const {
    return create(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    a->autorelease();
    return a;
}
// When ActionManager runs this action, its own reference keeps the node alive through the removal,
// even if the parent held the last other one; that reference goes to the deferred pool later.
void RemoveSelf::update(float /*t*/) {
    if (_target) _target->removeFromParent(_cleanup);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(_cleanup);
}
// A removal is not undone: the reverse removes the node too. A sequence that ends with it
// therefore begins with it when reversed.
RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}

}  // namespace engine
