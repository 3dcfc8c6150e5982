// Board: bonus time, the finale of a won level. Every special left on the
// board goes off; then each remaining move flies as a light from the moves
// counter into a plain candy, scores 500 and makes it a stripe; the stripes
// go off in turn, until neither specials nor moves are left.
#include <algorithm>

#include "app/Math.h"
#include "board/Board.h"
#include "board/BoardEvents.h"
#include "candy/CandyArt.h"
#include "candy/CandySprite.h"
#include "engine/Actions.h"
#include "engine/Ease.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "level/Level.h"
#include "meta/SoundManager.h"
#include "scene/GameState.h"

bool Board::_lastStepConverted = false;

namespace {
constexpr int QUIET_STEPS = 3;
constexpr int MAX_DETONATIONS = 5;
constexpr float DETONATION_GAP = 0.25f;
constexpr float LIGHT_GAP = 0.1f;
constexpr float LIGHT_FLIGHT = 0.4f;
constexpr int LIGHT_Z = 3;

bool isBonusSpecial(int type) {
    return type == CANDY_VERTICAL || type == CANDY_HORIZONTAL || type == CANDY_DIAGONAL ||
           type == CANDY_CROSS || type == CANDY_FIVE;
}

// Takes a uniformly drawn entry out of the list.
CandySprite* drawFrom(List<CandySprite*>& pieces) {
    const int i = Math::random(pieces.count());
    CandySprite* piece = pieces[i];
    pieces.removeAt(i);
    return piece;
}
}  // namespace

void Board::startBonusTime() {
    // Without moves left there is no finale: the level ends at once.
    if (!GameState::_isEnded || GameState::_isBonusTime || !level || level->getRemaining() <= 0)
        return;
    SoundManager::playEffectSound(SoundManager::SE_SHOWTIME);
    host().showStarEffect();
    level->refillGencolor();
    GameState::_isBonusTime = true;
    bonusStepTimer = 0.0f;
}

void Board::endBonusTime() {
    if (GameState::_isEnded && GameState::_isBonusTime) GameState::_isBonusTime = false;
}

void Board::updateBonusTime(float dt) {
    if (movingCount > 0) return;
    if (phase == PHASE_EXPLODE) {
        if (stepExplodePhase(dt)) return;
    } else if (quietCount <= QUIET_STEPS) {
        if (phase == PHASE_DROP) {
            quietCount = dropCandies() ? 0 : quietCount + 1;
            phase = PHASE_EXPLODE;
        } else if (phase == PHASE_WON) {
            stepBonusTime(dt);
        }
        return;
    }
    if (pendingAnimations <= 0) stepBonusTime(dt);
}

void Board::stepBonusTime(float dt) {
    bonusStepTimer += dt;
    if (bonusStepTimer < (_lastStepConverted ? BONUS_STEP_WAIT_CONVERTED : BONUS_STEP_WAIT)) return;
    bonusStepTimer = 0.0f;
    cascadeCount = 0;

    // Detonation: up to five specials, a quarter second apart.
    const ScratchLists::Lease specialsLease = _scratchLists.take();
    List<CandySprite*>& specials = *specialsLease;
    getAliveCandies2([](CandySprite* p) { return isBonusSpecial(p->getType()); }, specials);
    if (!specials.empty()) {
        for (int k = 0; k < MAX_DETONATIONS && !specials.empty(); ++k) {
            auto* list = CandyList::make(1);
            list->append(drawFrom(specials));
            list->reason = REASON_EFFECT;
            list->delay = DETONATION_GAP * static_cast<float>(k);
            queueList(list);
        }
        phase = PHASE_EXPLODE;
        _lastStepConverted = false;
        return;
    }

    // Conversion: the moves left fly into plain candies.
    const ScratchLists::Lease plainLease = _scratchLists.take();
    List<CandySprite*>& plain = *plainLease;
    getAliveCandies2(
        [](CandySprite* p) {
            return p->getType() == CANDY_SIMPLE && p->isExplodable() && !p->isMoving();
        },
        plain);
    _lastStepConverted = true;
    // A quiet board without a plain candy will never get one: the moves left
    // cannot be spent, and waiting would never end.
    if (!level || level->getRemaining() < 1 || plain.empty()) {
        endBonusTime();
        return;
    }
    const int n = std::min(level->getRemaining(), BONUS_MAX_LIGHTS);
    engine::Node* lights = host().getBonusLightHost();
    if (!lights) lights = getParent();
    if (!lights) lights = this;
    const engine::Vec2 counter = host().getMoveStepPos();
    const engine::Vec2 start = lights->convertToNodeSpace(counter);
    engine::WeakRef<Board> self(this);
    for (int i = 0; i < n && !plain.empty(); ++i) {
        CandySprite* candy = drawFrom(plain);
        ++movingCount;
        const engine::Vec2 candyWorld =
            candy->getParent() ? candy->getParent()->convertToWorldSpace(candy->getPosition())
                               : candy->getPosition();
        engine::Sprite* light = candyart::createFrameSprite("images/effect/guang.png");
        light->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        light->setPosition(start);
        light->setRotation(Math::getRotation(FloatVec2(counter), FloatVec2(candyWorld)) + 90.0f +
                           180.0f);
        light->setScale(0.0f, 1.0f);
        lights->addChild(light, LIGHT_Z);
        const CandyHandle handle(candy);
        Level* lvl = level;
        light->runAction(engine::Sequence::create(
            {engine::DelayTime::create(LIGHT_GAP * static_cast<float>(i)),
             engine::CallFunc::create([self, lvl] {
                 if (self.get()) lvl->decRemainMove(1, true);
             }),
             engine::Ease::create(
                 engine::Spawn::create({engine::ScaleTo::create(LIGHT_FLIGHT, 1.0f, 1.0f),
                                        engine::MoveTo::create(
                                            LIGHT_FLIGHT, lights->convertToNodeSpace(candyWorld))}),
                 engine::TweenType::SINE_OUT),
             engine::Hide::create(), engine::CallFunc::create([self, lvl, handle] {
                 Board* board = self.get();
                 if (!board) return;
                 lvl->addScore(BONUS_LIGHT_SCORE);
                 if (CandySprite* alive = handle.getAlive(); alive && !alive->isMoving())
                     board->convertCandy(alive,
                                         Math::random() ? CONVERT_HORIZONTAL : CONVERT_VERTICAL, 0);
                 --board->movingCount;
             }),
             engine::RemoveSelf::create()}));
    }
}
