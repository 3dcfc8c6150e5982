#pragma once
// The multi-cell pieces: the 2 x 2 big cake and the 1 x 4 big loaf. A master
// stands in the block's top-left cell and a slave in every other cell, so the
// grid keeps one piece per cell. A hit on any cell is a hit on the master,
// which counts one hit per explosion wave (explosion id) and breaks after
// four.
//
// Placement (the board's addNewCandy): the master first; the board then
// looks up each slave's master and calls attachToMaster().
// A slave whose master is not where it must be is not placed: the board
// drops it (the level checker reports such a level).

#include "candy/CandySprite.h"
#include "level/List.h"

namespace engine {
class Action;
class Node;
}  // namespace engine

// Common to both masters: the slaves and the hit count.
class BigMasterCandySprite : public CandySprite {
public:
    static constexpr int LIFE = 4;

    bool isMovable() const override { return false; }
    bool isExplodableByNeighbor() const override { return true; }
    bool isBig() const override { return true; }
    void updateImage() override {}

    // Appends a slave unless it is already registered; null is ignored.
    void addSlave(CandySprite* slave);
    int getSlaveCount() const { return _slaves.count(); }
    CandySprite* getSlave(int i) const { return _slaves[i]; }
    int getLife() const { return _life; }
    int getLastExplosionId() const { return _lastExplosionId; }

protected:
    void resetMaster();
    // Every slave dies with its own animation, scoring nothing.
    void explodeSlaves();

    List<CandySprite*> _slaves{8};
    int _lastExplosionId = -1;
    int _life = LIFE;
};

// Common to both slaves: the master link.
class BigSlaveCandySprite : public CandySprite {
public:
    bool initWithKind(CandyKind kind, PieceBoard* board) override;
    // Forwards unchanged to the master; false without one.
    bool explode(ExplosionReason reason, int explosionId, int score) override;
    bool isMovable() const override { return false; }
    bool isExplodableByNeighbor() const override { return true; }
    bool isBig() const override { return true; }
    void updateImage() override {}

    CandySprite* getMaster() const { return _master; }
    // Records the master and registers with it (once).
    void attachToMaster(BigMasterCandySprite* master);

protected:
    BigMasterCandySprite* _master = nullptr;
};

// 22 CANDY_BIGCAKE_MASTER: draws the cake scene with its life label and bar.
class BigCakeMasterCandySprite : public BigMasterCandySprite {
public:
    static BigCakeMasterCandySprite* create();
    // Life 4, no slaves, last id -1; loads "scene/big_cake.csb" once and its
    // timeline on every use, paused at frame 0; label "4", bar 100 %.
    bool initWithKind(CandyKind kind, PieceBoard* board) override;
    // One hit per explosion id: label and bar show the life left; the fourth
    // hit breaks the cake with its slaves and scores 4 x score on the master.
    bool explode(ExplosionReason reason, int explosionId, int score) override;
    // Flies a picture of the cake to the target icon (when counted).
    void playExplosionAnimation(Callback done) override;

    // The cake scene's life label and bar; null when the scene file is missing.
    engine::Node* getLifeLabel() const { return _lifeLabel; }
    engine::Node* getLifeBar() const { return _lifeBar; }

private:
    void showLife();

    engine::Node* _cakeNode = nullptr;    // child, loaded once, kept across reuse
    engine::Action* _timeline = nullptr;  // retained
    engine::Node* _lifeLabel = nullptr;   // inside _cakeNode
    engine::Node* _lifeBar = nullptr;     // inside _cakeNode

protected:
    ~BigCakeMasterCandySprite() override;
};

// 23 CANDY_BIGCAKE_SLAVE.
class BigCakeSlaveCandySprite : public BigSlaveCandySprite {
public:
    static BigCakeSlaveCandySprite* create();
};

// 24 CANDY_BIGBREAD_MASTER: lying when the kind's extra is 0, else standing.
// One picture covers the whole block ("images/candy/big_bread.png", turned
// for a standing loaf); a hit shows nothing until the fourth breaks it.
class BigBreadMasterCandySprite : public BigMasterCandySprite {
public:
    static BigBreadMasterCandySprite* create();
    bool initWithKind(CandyKind kind, PieceBoard* board) override;
    // One hit per explosion id; the fourth breaks the loaf (base explode
    // with 4 x score, so the master's cell layer is hit too).
    bool explode(ExplosionReason reason, int explosionId, int score) override;
};

// 25 CANDY_BIGBREAD_SLAVE.
class BigBreadSlaveCandySprite : public BigSlaveCandySprite {
public:
    static BigBreadSlaveCandySprite* create();
};
