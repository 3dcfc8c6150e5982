#include "candy/BigCandySprites.h"

#include <cstdio>

#include "candy/CandyArt.h"
#include "candy/PieceBoard.h"
#include "engine/Actions.h"
#include "engine/Ease.h"
#include "level/Level.h"
#include "meta/SoundManager.h"

namespace {
template <typename T>
T* makeBig() {
    T* piece = new T();
    if (!piece->init()) {
        piece->release();
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

constexpr const char* BIG_CAKE_SCENE = "scene/big_cake.csb";
// The header's cake icon, drawn again on the candy page: the flight passes
// through the cake's explosion effects, and a picture from the interface
// page among them would split their draw call.
constexpr const char* FLYING_ICON = "images/effect/target_bigcake.png";
}  // namespace

// ---------------------------------------------------------------------------
// Masters and slaves

void BigMasterCandySprite::addSlave(CandySprite* slave) {
    if (!slave) return;
    for (CandySprite* known : _slaves)
        if (known == slave) return;
    _slaves.append(slave);
}

void BigMasterCandySprite::resetMaster() {
    _lastExplosionId = -1;
    _life = LIFE;
    _slaves.clear();
}

void BigMasterCandySprite::explodeSlaves() {
    // A slave dies through its own explodeSelf, which empties its grid slot;
    // copy first so that nothing the deaths do can disturb the walk.
    List<CandySprite*> slaves(_slaves);
    for (CandySprite* slave : slaves)
        slave->explodeSelf(false, 0);
}

bool BigSlaveCandySprite::initWithKind(CandyKind kind, PieceBoard* board) {
    _master = nullptr;
    return CandySprite::initWithKind(kind, board);
}

bool BigSlaveCandySprite::explode(ExplosionReason reason, int explosionId, int score) {
    return _master ? _master->explode(reason, explosionId, score) : false;
}

void BigSlaveCandySprite::attachToMaster(BigMasterCandySprite* master) {
    _master = master;
    if (master) master->addSlave(this);
}

BigCakeSlaveCandySprite* BigCakeSlaveCandySprite::create() {
    return makeBig<BigCakeSlaveCandySprite>();
}
BigBreadSlaveCandySprite* BigBreadSlaveCandySprite::create() {
    return makeBig<BigBreadSlaveCandySprite>();
}

// ---------------------------------------------------------------------------
// Big cake

BigCakeMasterCandySprite* BigCakeMasterCandySprite::create() {
    return makeBig<BigCakeMasterCandySprite>();
}

BigCakeMasterCandySprite::~BigCakeMasterCandySprite() {
    if (_timeline) _timeline->release();
}

bool BigCakeMasterCandySprite::initWithKind(CandyKind kind, PieceBoard* board) {
    resetMaster();
    if (!_cakeNode) {
        _cakeNode = candyart::loadScene(BIG_CAKE_SCENE);
        if (_cakeNode) addChild(_cakeNode);
    }
    if (_timeline) {
        if (_cakeNode) _cakeNode->stopAction(_timeline);
        _timeline->release();
        _timeline = nullptr;
    }
    if (_cakeNode) {
        _timeline = candyart::loadTimeline(BIG_CAKE_SCENE);
        if (_timeline) {
            _timeline->retain();
            candyart::timelinePauseAt(_timeline, 0);
            _cakeNode->runAction(_timeline);
        }
        engine::Node* holder = _cakeNode->getChildByName("Node_1");
        engine::Node* bar = holder ? holder->getChildByName("img_lifebar") : nullptr;
        _lifeLabel = bar ? candyart::findLabel(bar, "lbl_life") : nullptr;
        _lifeBar = bar ? candyart::findBar(bar, "lifebar") : nullptr;
    }
    showLife();
    return CandySprite::initWithKind(kind, board);
}

void BigCakeMasterCandySprite::showLife() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", _life);
    candyart::setLabelText(_lifeLabel, text);
    candyart::setBarPercent(_lifeBar, static_cast<float>(_life) * 100.0f * 0.25f);
}

bool BigCakeMasterCandySprite::explode(ExplosionReason /*reason*/, int explosionId, int score) {
    if (_dying || explosionId == _lastExplosionId) return false;
    _lastExplosionId = explosionId;
    --_life;
    showLife();
    if (_life > 0) {
        candyart::timelinePlay(_timeline, "hit", false);
        return false;
    }
    SoundManager::playEffectSound(SoundManager::SE_CLEAR_ROCK);
    explodeSlaves();
    const engine::Vec2 at = getPosition();
    explodeSelf(false, 4 * score);
    if (_board) _board->showEffect("effects/explode_bigcake.csb", at, 1.0f, nullptr, 0.0f);
    return true;
}

void BigCakeMasterCandySprite::playExplosionAnimation(Callback done) {
    if (_board && _cell) {
        const IntVec2 at = _board->getCellPos(*_cell);
        showExplosionEffect(engine::Vec2(_board->getLeft() + at.col * _board->getCellWidth(),
                                         _board->getTop() - at.row * _board->getCellHeight()));
    }
    if (!_board) {
        if (done) done();
        return;
    }
    _board->beginDeathAnimation();
    Level* level = _board->getLevel();
    const int slot = level ? level->getAcceptableTarget(_kind) : -1;
    engine::Node* layer = _board->getLayer(6);
    if (slot < 0 || !layer) {
        if (done) done();
        return;
    }
    // The cake scene cannot fly; a picture of the cake goes in its place.
    setVisible(false);
    engine::Sprite* picture = candyart::createFrameSprite(FLYING_ICON);
    const engine::Vec2 from = getPosition();
    picture->setPosition(from);
    picture->setScale(1.0f);
    layer->addChild(picture);
    auto* arc = candyart::parabolicArc(1.0f, from, targetIconPosition(slot),
                                       from.y - _board->getCellHeight());
    auto* flight = engine::Spawn::create({engine::Ease::create(arc, engine::TweenType::SINE_IN),
                                          engine::ScaleTo::create(1.0f, 0.5f)});
    // done before the removal: removing with cleanup stops this very sequence.
    picture->runAction(engine::Sequence::create(
        {flight, engine::CallFunc::create(std::move(done)), engine::RemoveSelf::create()}));
}

// ---------------------------------------------------------------------------
// Big loaf

BigBreadMasterCandySprite* BigBreadMasterCandySprite::create() {
    return makeBig<BigBreadMasterCandySprite>();
}

bool BigBreadMasterCandySprite::initWithKind(CandyKind kind, PieceBoard* board) {
    resetMaster();
    // One picture over the whole 1 x 4 block, drawn lying; a standing loaf
    // turns it a quarter clockwise about the block's centre, where the board
    // puts the master. Reuse from the pool resets the turn.
    candyart::setFrame(this, "images/candy/big_bread.png");
    setRotation(kind.extra == 0 ? 0.0f : 90.0f);
    return CandySprite::initWithKind(kind, board);
}

bool BigBreadMasterCandySprite::explode(ExplosionReason reason, int explosionId, int score) {
    if (_dying || explosionId == _lastExplosionId) return false;
    _lastExplosionId = explosionId;
    if (--_life > 0) return false;
    SoundManager::playEffectSound(SoundManager::SE_CLEAR_ROCK);
    explodeSlaves();
    return CandySprite::explode(reason, explosionId, 4 * score);
}
