#pragma once
// ProgressTimer: shows part of a sprite by a percentage, as a bar growing
// from a midpoint (BAR) or a sweep round it (RADIAL). It holds the sprite
// (not a child: the renderer draws it cut to the shown part) and the cut.
//
// Bar: `midpoint` is where the bar grows from, in the sprite's normalised
// space, and `barChangeRate` says which axes grow: (1, 0) grows in x only,
// the y extent staying whole. At 0 percent nothing shows, at 100 the whole
// sprite.

#include "engine/Actions.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    DrawKind getDrawKind() const override { return DrawKind::PROGRESS_TIMER; }
    enum class Type { RADIAL, BAR };

    // Null gives an empty timer that a later setSprite() fills.
    static ProgressTimer* create(Sprite* sprite);
    bool init() override;
    ~ProgressTimer() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite; }
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Clamped to 0..100; not-a-number counts as 0.
    void setPercentage(float percent);
    float getPercentage() const { return _percent; }
    // Clamped to 0..1 on each axis.
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return _midpoint; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return _rate; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }

    // The shown part of a bar in the sprite's normalised space (lower-left
    // origin): what the renderer cuts to. Whole box for RADIAL.
    Rect getBarRect() const;

    void onEnter() override;
    void onExit() override;
    // Also stops the sprite's actions, which would otherwise hold it.
    void cleanup() override;

private:
    Sprite* _sprite = nullptr;  // retained
    Type _type = Type::RADIAL;
    float _percent = 0.0f;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _rate{1.0f, 1.0f};
    bool _reverse = false;
};

// Moves a progress timer's percentage: ProgressTo from the value at start,
// ProgressFromTo between two given values. Other targets are left alone.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    bool init(float duration, float from, float to);
    void update(float t) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

protected:
    float _from = 0.0f, _to = 100.0f;
};

class ProgressTo : public ProgressFromTo {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    ProgressTo* clone() const override;
};

}  // namespace engine
