#pragma once
// The stock actions. Every create() returns an autoreleased action, or null
// (with a logged line) when an argument is unusable (a null inner action).
//
// Sections: moves · scales · rotations · fades and tints · timing and
// call-backs · composition · visibility and removal.
//
// "To" actions read the target's current value when they start and end
// exactly on the given value; "By" actions add a delta to the value read at
// start and end exactly on start + delta.

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/ActionList.h"
#include "engine/Function.h"
#include "engine/Geometry.h"

namespace engine {

// Moves
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 position);
    bool init(float duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;
    // No reverse: the start is known only once running.

protected:
    Vec2 _start, _end;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 _delta, _start;
};

// Scales
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float _endX = 1, _endY = 1, _startX = 1, _startY = 1;
};

// Multiplies the scale read at start by the factors; reverse divides.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    // A zero factor has no reverse (null).
    ScaleBy* reverse() const override;

protected:
    float _factorX = 1, _factorY = 1, _startX = 1, _startY = 1;
};

// Rotations (degrees, clockwise)
// Turns the short way round: from 350 to 10 it turns +20, never -340.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

protected:
    float _end = 0, _start = 0, _delta = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    bool init(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    float _delta = 0, _start = 0;
};

// Fades and tints
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t _end = 255, _start = 255;
};

// To full opacity; reverse is FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// To zero opacity; reverse is FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, Color3B color);
    bool init(float duration, Color3B color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

protected:
    Color3B _end, _start;
};

// Timing and call-backs
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Callback callback);
    bool init(Callback callback);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

protected:
    Callback _callback;
};

// A call-back that is given the action's target.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Function<void(Node*)> callback);
    bool init(Function<void(Node*)> callback);
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

protected:
    Function<void(Node*)> _callback;
};

// Composition
// One after the other. Time only moves forward through the steps: an easing
// that swings t back does not re-run a step that has ended. Zero-duration
// steps run when the time reaches them, in order. The inner actions must not
// run elsewhere.
class Sequence final : public ActionInterval {
public:
    // Nulls in the list are refused (null result).
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* create(FiniteTimeAction* const* actions, size_t count);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool init(FiniteTimeAction* const* actions, size_t count);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    Sequence* clone() const override;
    // The reversed steps in reverse order; null when a step has no reverse.
    Sequence* reverse() const override;

private:
    // update() without holding a reference: step's caller holds one.
    void run(float t);

    ActionList<FiniteTimeAction*> _actions;
    ActionList<float> _ends;  // each step's end as a fraction of the whole
    size_t _current = 0;
    bool _currentStarted = false;
};

// All together; lasts as long as the longest. Shorter actions end exactly
// when their own time is up and hold their end state.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool init(FiniteTimeAction* const* actions, size_t count);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    ActionList<FiniteTimeAction*> _actions;
    ActionList<bool> _finished;
};

// The inner action `times` times in a row (0 times: ends at once and does
// nothing).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, uint32_t times);
    bool init(FiniteTimeAction* action, uint32_t times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

private:
    FiniteTimeAction* _inner = nullptr;
    uint32_t _times = 1;
    uint32_t _completed = 0;
    bool _innerStarted = false;
};

// The inner interval action again and again; never done. Time left over at
// the end of one round carries into the next. A zero-duration inner action
// runs once a frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner; }

private:
    ActionInterval* _inner = nullptr;
};

// Plays the inner action at `speed` times its pace (0 freezes it).
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    bool init(Action* action, float speed);
    ~Speed() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    // A speed of 0 freezes the inner action: nothing moves.
    bool isAnimating() const override;
    Speed* clone() const override;
    Speed* reverse() const override;
    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }

private:
    Action* _inner = nullptr;
    float _speed = 1.0f;
};

// Visibility and removal
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 _position;
};

// Detaches the target from its parent (with cleanup by default). The target
// stays alive to the end of the frame (the action manager's reference goes
// through the release pool), so code after it in the same step is safe.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

private:
    bool _cleanup = true;
};

}  // namespace engine
