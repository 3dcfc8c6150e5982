#pragma once
// BoardEvents: everything the board tells the screen that hosts it. The
// play scene implements it; tests and the headless player may implement any
// part of it or hand the board nothing at all. Every operation has a
// do-nothing default, so a host overrides only what it shows.
//
// The board never reaches further up than this: it holds no pointer to the
// scene and writes none of its fields.

#include "engine/Geometry.h"

namespace engine {
class Node;
}  // namespace engine

class BoosterButtons;
class CandySprite;

class BoardEvents {
public:
    // The moves counter on the 720 x 1280 design canvas, where the finale's
    // lights start when the host says nothing else.
    static constexpr engine::Vec2 DEFAULT_MOVE_STEP_POS{600.0f, 1180.0f};

    virtual ~BoardEvents() = default;

    // Turn cycle
    // A counted move left exactly five moves.
    virtual void showFiveLeftEffect() {}
    // One move scored 1000 points or more.
    virtual void showExcellentEffect() {}
    // The end check found the level lost (out of moves, a bomb, or a board
    // that could not be reshuffled).
    virtual void onGameFailed() {}

    // Boosters
    // A touch picked a target while the board is in booster target mode.
    // Only living, explodable pieces on playable cells are offered.
    virtual void onSelectBoosterCandy(CandySprite*) {}
    // The in-game booster bar gifts fly to; null (the default): there is
    // no bar, and a gift dies in place without adding a use.
    virtual BoosterButtons* getBoosterButtons() { return nullptr; }

    // Victory and bonus time
    // The node the victory scene is added to; null (the default): there is
    // no victory scene and the level ends at once.
    virtual engine::Node* getVictoryHost() { return nullptr; }
    // The finale has started with moves left.
    virtual void showStarEffect() {}
    // The node the finale's lights fly in; null (the default): the board's
    // parent, or the board itself when it has none.
    virtual engine::Node* getBonusLightHost() { return nullptr; }
    // World position of the moves counter, where the finale's lights start.
    virtual engine::Vec2 getMoveStepPos() const { return DEFAULT_MOVE_STEP_POS; }
};
