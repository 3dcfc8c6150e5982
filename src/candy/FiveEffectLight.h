#pragma once
// FiveEffectLight: one beam of the colour bomb, from the bomb to a victim. A
// head sprite at the victim and LIGHT_DOT_COUNT dots along the way grow in
// turn during the first third of the show, so the beam seems to travel.

#include <functional>

#include "engine/Function.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {
class Sprite;
}

class FiveEffectLight : public engine::Node {
public:
    static constexpr int LIGHT_DOT_COUNT = 30;
    static constexpr const char* LIGHT_FRAME = "images/effect/circle_white.png";

    static FiveEffectLight* create();

    // Places the head at `to` and dot i at from + i (to - from) / 30 (the
    // sprites are made once), then hides them. Always true.
    bool initWithPos(engine::Vec2 from, engine::Vec2 to);
    // Head and every dot invisible.
    void hide();
    // Plays the beam over `duration` s; then detaches itself, goes back to
    // the SpawnManager's beam pool with `toPool`, and calls `done`.
    void show(float duration, bool toPool, engine::Callback done);

    engine::Sprite* getHead() const { return _lightHead; }
    engine::Sprite* getDot(int i) const { return _lightDots[i]; }

private:
    engine::Sprite* _lightHead = nullptr;  // children
    engine::Sprite* _lightDots[LIGHT_DOT_COUNT] = {};
    engine::Callback _done;  // of the show under way
};
