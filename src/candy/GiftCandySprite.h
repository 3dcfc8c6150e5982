#pragma once
// The gift box: a coloured candy that, when destroyed, flies to one of the
// four in-game booster buttons and adds one use of that booster for the
// level.

#include "candy/CandyPieces.h"
#include "engine/Geometry.h"

// What the gift needs of the play scene's booster bar. The play scene
// implements it; the gift finds it through its board (PieceBoard), which
// asks the screen hosting it.
class BoosterButtons {
public:
    virtual ~BoosterButtons() = default;
    // World position of in-game booster button 0..3 (the button's parent
    // converts it; a button without a parent gives its own position).
    virtual engine::Vec2 getBoosterButtonWorldPosition(int index) const = 0;
    // One more use of that button's booster for the current level.
    virtual void incBoosterOnceCount(int index) = 0;
};

// 8 CANDY_GIFT.
class GiftCandySprite : public ColorCandySprite {
public:
    static GiftCandySprite* create();

    // The explosion effect, then a 1 s arc (apex one cell above the piece)
    // to booster button i (drawn 0..3), shrinking to half over 0.8 s; then
    // one use of that booster and `done`. Without a registered booster bar
    // there is nowhere to fly: `done` runs at once and no use is added.
    // A board gone before the landing adds no use either.
    void playExplosionAnimation(Callback done) override;
};
