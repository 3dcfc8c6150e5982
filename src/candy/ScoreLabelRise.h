#pragma once
// A floating score label's whole life as one action: it rises by an offset
// over its rise time, holds, fades out over its fade time once the hold is
// over, then leaves its parent and goes back to the spawn manager's pool.
//
// Every step sets the position and the opacity the stock actions would set
// in that frame, to the bit:
//   Sequence(Spawn(MoveBy(rise, offset), Sequence(DelayTime(hold), FadeOut(fade))),
//            a call-back that detaches the label and hands it back)
// reading the start position at the first step and the opacity when the
// fade begins, as those do. Labels come with every piece that dies, so one
// action in place of six is a good part of a cascade's frame.

#include <cstdint>

#include "engine/Action.h"
#include "engine/Geometry.h"

class ScoreLabelRise final : public engine::ActionInterval {
public:
    // Negative times count as 0.
    static ScoreLabelRise* create(float riseTime, engine::Vec2 offset, float holdTime,
                                  float fadeTime);
    bool init(float riseTime, engine::Vec2 offset, float holdTime, float fadeTime);

    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    ScoreLabelRise* clone() const override;

private:
    // update() without a reference of its own: step's caller holds one.
    void run(float t);
    void rise(float t);
    void fade(float t);
    // Off the board and back to the pool; the target may be gone by now.
    void finish();

    float _riseTime = 0.0f;
    float _holdTime = 0.0f;
    float _fadeTime = 0.0f;
    engine::Vec2 _offset;
    // The hold and the fade one after the other: their length, and where
    // the fade begins as a fraction of it.
    float _holdAndFade = 0.0f;
    float _fadeBegin = 1.0f;
    float _fadeSpan = 0.0f;
    bool _riseOnOwnTime = false;
    bool _fadeOnOwnTime = false;

    engine::Vec2 _start;
    engine::Vec2 _end;  // start + offset, as the stock move adds them
    uint8_t _fadeFrom = 255;
    bool _begun = false;   // the first step read the start position
    bool _risen = false;   // the rise has landed on start + offset
    bool _fading = false;  // the hold is over and the fade has read its opacity
    bool _faded = false;   // the fade has landed on 0
    bool _ended = false;   // the label went back to its pool
};
