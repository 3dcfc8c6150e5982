#pragma once
// The small piece classes: one cell each, state in the kind alone. The
// multi-cell pieces, the time bombs and the gift box have their own headers.
//
// Flags per class (a blank answer is the base class's):
//                     fixed expl. movable byNeighbour toNeighbours blocks big
//   CandySprite         0    1      0        0           0          0     0
//   ColorCandySprite                1                    1
//   ChocoCandySprite                0                    0
//   FiveCandySprite                 1                    1
//   Paper, Milk         1
//   Cake, Icecream                           1
//   Milkbottle                      1        1
//   Ironstar                        1        1                      1
//   Drop                     0      1

#include <cstdint>

#include "candy/CandySprite.h"

// 1 CANDY_SIMPLE, and the base of every coloured candy.
class ColorCandySprite : public CandySprite {
public:
    static ColorCandySprite* create();
    bool isMovable() const override { return true; }
    bool isEffectiveToNeighbors() const override { return true; }
};

// 2 CANDY_VERTICAL, 3 CANDY_HORIZONTAL.
class HVCandySprite : public ColorCandySprite {
public:
    static HVCandySprite* create();
};

// 4 CANDY_DIAGONAL, 5 CANDY_CROSS.
class CrossCandySprite : public ColorCandySprite {
public:
    static CrossCandySprite* create();
};

// 7 CANDY_QUESTION: the board's dispatcher turns it into a random special.
class QuestionCandySprite : public ColorCandySprite {
public:
    static QuestionCandySprite* create();
};

// 9 CANDY_CHOCO: matched by colour, but coated: it neither moves nor hits
// its neighbours; a hit breaks the coat (the dispatcher converts it).
class ChocoCandySprite : public ColorCandySprite {
public:
    static ChocoCandySprite* create();
    bool isMovable() const override { return false; }
    bool isEffectiveToNeighbors() const override { return false; }
};

// 11 CANDY_FIVE: the colour bomb, colourless.
class FiveCandySprite : public CandySprite {
public:
    static FiveCandySprite* create();
    bool isMovable() const override { return true; }
    bool isEffectiveToNeighbors() const override { return true; }
};

// 12..16 CANDY_CAKE_1..5: one layer per neighbour hit; the last one breaks.
class CakeCandySprite : public CandySprite {
public:
    static CakeCandySprite* create();
    // Types 13-16 lose a layer, report the new kind and stay (false);
    // type 12 dies as the base does.
    bool explode(ExplosionReason reason, int explosionId, int score) override;
    bool isExplodableByNeighbor() const override { return true; }
};

// 17 CANDY_ICECREAM: the spreading blocker.
class IcecreamCandySprite : public CandySprite {
public:
    static IcecreamCandySprite* create();
    void explodeSelf(bool silent, int score) override;
    bool isExplodableByNeighbor() const override { return true; }

    // Ice creams that started dying since the current turn began; the turn
    // cycle resets it and lets ice cream spread when a turn ends at 0.
    static int32_t _burstCount;
};

// 18 CANDY_MILKBOTTLE: leaves a milk layer on its cell when it dies.
class MilkbottleCandySprite : public CandySprite {
public:
    static MilkbottleCandySprite* create();
    void playExplosionAnimation(Callback done) override;
    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor() const override { return true; }
};

// 19 CANDY_IRONSTAR: falls, breaks when hit, stops a line blast.
class IronstarCandySprite : public CandySprite {
public:
    static IronstarCandySprite* create();
    bool isMovable() const override { return true; }
    bool isExplodableByNeighbor() const override { return true; }
    bool isLinearBlockable() const override { return true; }
};

// 20, 21 CANDY_DROP_1/2: ingredients are never destroyed; they leave the
// board at exit cells.
class DropCandySprite : public CandySprite {
public:
    static DropCandySprite* create();
    bool isExplodable() const override { return false; }
    bool isMovable() const override { return true; }
};

// 26, 27 CANDY_PAPER_1/2: a cell layer of one or two thicknesses.
class PaperCandySprite : public CandySprite {
public:
    static PaperCandySprite* create();
    // Plays the jelly sound on every hit; 27 becomes 26 and stays (false).
    bool explode(ExplosionReason reason, int explosionId, int score) override;
    bool isFixed() const override { return true; }
};

// 28 CANDY_MILK: a cell layer; one hit removes it.
class MilkCandySprite : public CandySprite {
public:
    static MilkCandySprite* create();
    bool isFixed() const override { return true; }
};
