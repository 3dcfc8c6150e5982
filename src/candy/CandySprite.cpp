#include "candy/CandySprite.h"

#include <cstdio>
#include <vector>

#include "candy/CandyArt.h"
#include "candy/PieceBoard.h"
#include "candy/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/Ease.h"
#include "level/Level.h"

namespace {
// Every hand-out of every piece takes the next value; 0 is never given, so a
// handle taken from a piece that was never initialised matches nothing.
uint32_t gNextSerial = 0;

constexpr float EXPLOSION_EFFECT_TIME = 1.5f;
constexpr float FLIGHT_TIME = 1.0f;
constexpr float FLIGHT_SHRINK_TIME = 0.8f;
constexpr float FLIGHT_END_SCALE = 0.5f;
}  // namespace

CandySprite::~CandySprite() {
    delete _path;
}

// ---------------------------------------------------------------------------
// Construction and reuse

bool CandySprite::initWithKind(CandyKind kind, PieceBoard* board) {
    _kind = kind;
    _board = board;
    _cell = nullptr;
    _reserved = false;
    _dying = false;
    _moving = false;
    _explosionAnim = EXPLODE_ANIM_BY_KIND;
    setPath(nullptr);
    // A reused piece may have died blurred (its flourish can lose track of
    // it) or faded; it starts its new life plain.
    stopAllActions();
    setShaderName("");
    setOpacity(255);
    if (++gNextSerial == 0) ++gNextSerial;
    _serial = gNextSerial;
    updateImage();
    return true;
}

void CandySprite::setPath(PieceRoute* path) {
    if (path == _path) return;
    delete _path;
    _path = path;
}

// ---------------------------------------------------------------------------
// Explosions

bool CandySprite::explode(ExplosionReason reason, int explosionId, int score) {
    if (_dying || !isExplodable()) return false;
    if (!isFixed() && reason != REASON_NEIGHBOR && _cell && _board) {
        // The cell's top layer takes the hit first; only a match spreads to
        // the neighbours, and only from a piece that hits neighbours at all.
        Cell& cell = *_cell;
        _board->explodeCellLayers(cell, reason);
        if (isEffectiveToNeighbors() && reason == REASON_MATCH)
            _board->propagateToNeighbors(cell, explosionId);
    }
    explodeSelf(false, score);
    return true;
}

void CandySprite::explodeSelf(bool silent, int score) {
    if (_dying) return;
    _dying = true;
    // The death may hand the piece back to its pool (and detach it) before
    // this call returns; keep it alive until the end.
    engine::RefPtr<CandySprite> keep(this);
    if (_cell) {
        if (!isFixed() && _board) {
            const IntVec2 at = _board->getCellPos(*_cell);
            _board->notifyCandyDeath(at.row, at.col);
        }
        if (silent) {
            onDeath(true, 0);
            _cell = nullptr;
            return;
        }
        if (_board) {
            const IntVec2 at = _board->getCellPos(*_cell);
            _board->showCandyEffect(at.row, at.col, "disappear", false);
        }
    } else if (silent) {
        onDeath(true, 0);
        return;
    }
    playExplosionAnimation([this, score] { onDeath(false, score); });
    // The sprite keeps its position while the animation runs.
    _cell = nullptr;
}

void CandySprite::onDeath(bool silent, int score) {
    engine::RefPtr<CandySprite> keep(this);
    removeFromParent();
    if (!silent && _board) {
        if (Level* level = _board->getLevel()) level->onCandyAcquired(_kind);
        _board->endDeathAnimation();
        if (score > 0) _board->showScoreLabel(score, getPosition(), getColor());
    }
    SpawnManager::getInstance()->returnCandySprite(this);
}

void CandySprite::playExplosionAnimation(Callback done) {
    playBaseExplosionAnimation(std::move(done));
}

void CandySprite::showExplosionEffect(engine::Vec2 position) {
    if (!_board) return;
    engine::Node* effect =
        SpawnManager::getInstance()->spawnCandyExplosionEffect(_explosionAnim, _kind);
    if (effect)
        _board->showEffect(effect, position, 1.0f, EXPLOSION_EFFECT_TIME, true, nullptr, 0.0f);
}

engine::Vec2 CandySprite::targetIconPosition(int slot) const {
    Level* level = _board ? _board->getLevel() : nullptr;
    if (!level || slot < 0 || slot >= Level::MAX_TARGETS) return getPosition();
    const FloatVec2& world = level->targetIconPositions[slot];
    return _board->toBoardSpace(engine::Vec2(world.x, world.y));
}

void CandySprite::playBaseExplosionAnimation(Callback done) {
    showExplosionEffect(getPosition());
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
    // Fly to the target icon over the board's top layer; the piece counts
    // for the target only when it lands (onDeath).
    engine::RefPtr<CandySprite> keep(this);
    const engine::Vec2 from = getPosition();
    const engine::Vec2 to = targetIconPosition(slot);
    removeFromParent();
    layer->addChild(this);
    auto* arc = candyart::parabolicArc(FLIGHT_TIME, from, to, from.y - _board->getCellHeight());
    auto* flight =
        engine::Spawn::create({engine::Ease::create(arc, engine::TweenType::SINE_IN),
                               engine::ScaleTo::create(FLIGHT_SHRINK_TIME, FLIGHT_END_SCALE)});
    runAction(engine::Sequence::create({flight, engine::CallFunc::create(std::move(done))}));
}

// ---------------------------------------------------------------------------
// Picture

void CandySprite::updateImage() {
    const int type = _kind.type;
    if (isColoredType(type) && _kind.color == 0 && _board) {
        if (Level* level = _board->getLevel()) _kind.color = level->getRandomColor();
    }
    if (isColoredType(type) && _kind.color == 0) {
        // No level to give a colour (a piece made for a pool): there is no
        // picture of colour 0; the hand-out sets the real one.
        setSpriteFrame(engine::SpriteFramePtr());
        return;
    }
    if (type == CANDY_TIMEBOMB || type == CANDY_CHOCO_TIMEBOMB) {
        // The bomb is a scene with its own picture and countdown label; the
        // piece itself only carries a transparent picture of the right size.
        const bool choco = type == CANDY_CHOCO_TIMEBOMB;
        candyart::setImageFile(this, "images/candy/transparent_candy_sprite.png");
        removeAllChildren();
        engine::Node* scene = candyart::loadScene(choco ? "effects/candy_timerbomb_choco.csb"
                                                        : "effects/candy_timerbomb.csb");
        if (!scene) return;
        const engine::Size size = getContentSize();
        scene->setPosition(size.width / 2, size.height / 2);
        addChild(scene);
        if (engine::Action* timeline = candyart::loadTimeline(
                choco ? "effects/candy_timerbomb_choco.csb" : "effects/candy_timerbomb.csb"))
            scene->runAction(timeline);
        if (auto* img = dynamic_cast<engine::Sprite*>(scene->getChildByName("img"))) {
            char name[64];
            std::snprintf(name, sizeof name,
                          choco ? "images/candy/choco_bomb_%d.png" : "images/candy/bomb_%d.png",
                          _kind.color);
            candyart::setImageFile(img, name);
        }
        return;
    }
    if (type < 0 || type >= CANDY_TYPE_COUNT) return;
    const char* pattern = szCandySpriteNames[type];
    if (!pattern || !*pattern) return;
    char name[64];
    std::snprintf(name, sizeof name, pattern, _kind.color);
    if (type == CANDY_NONE)
        candyart::setImageFile(this, name);
    else
        candyart::setFrame(this, name);
}

// ---------------------------------------------------------------------------
// Moves along a drop path

void CandySprite::resetBehaviour() {
    if (_moving || !_board) return;
    stopAllActions();
    setScale(_board->getCandyScale());
    if (_cell) {
        const IntVec2 at = _board->getCellPos(*_cell);
        setPosition(_board->getLeft() + at.col * _board->getCellWidth(),
                    _board->getTop() - at.row * _board->getCellHeight());
    }
}

void CandySprite::startMove() {
    resetBehaviour();
    _moving = true;
    if (_board) _board->notifyCandyMoveStart(this, _cell);
}

bool CandySprite::startMove(Cell* destination) {
    if (!_path || !_board) return false;
    startMove();
    engine::FiniteTimeAction* move =
        _board->makeRouteAction(*_path, [this, destination] { endMove(destination); });
    setPath(nullptr);
    if (!move)
        endMove(destination);  // nothing to play: land at once, or the board would wait for ever
    else
        runAction(move);
    return true;
}

void CandySprite::endMove(Cell* cell) {
    _cell = cell;
    if (_board) _board->notifyCandyMoveEnd(this, cell);
    _moving = false;
}

void CandySprite::resetForMove() {
    setPath(nullptr);
}
