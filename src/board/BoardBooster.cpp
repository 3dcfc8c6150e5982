// Board: what the board does for each booster -- the four used during play
// (spoon, glove, shuffle, painter) and the three chosen before the level
// (more moves, a colour bomb, two cross candies). Choosing targets and
// spending uses belong to the play scene; only the start boosters are
// spent here.
#include "app/Math.h"
#include "board/Board.h"
#include "board/BoardRules.h"
#include "candy/CandyArt.h"
#include "candy/CandySprite.h"
#include "candy/FiveEffectLight.h"
#include "candy/SpawnManager.h"
#include "engine/Actions.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "level/Level.h"
#include "meta/GameData.h"
#include "meta/SoundManager.h"
#include "scene/GameState.h"

namespace {
constexpr float SPOON_DELAY = 0.3f;
constexpr float GLOVE_WAIT = 0.25f;
constexpr float GLOVE_MOVE = 0.25f;
constexpr int GLOVE_HAND_Z = 8;
constexpr int PAINTER_SCORE = 50;

// The grid has the last word: a piece that still names a cell counts only if the board holds that
// same piece in that slot. A null, dying or moving piece is refused, so callers may pass whatever
// the touch gave them.
bool standsOnBoard(const Board& board, const CandySprite* piece) {
    if (!piece || piece->isDying() || piece->isMoving()) return false;
    const Cell* cell = piece->getCell();
    return cell && board.getCandy(cell->row, cell->col) == piece;
}
}  // namespace

// The type plays no part in the answer. skipNewTurn is raised by useBooster itself, so a second
// booster is refused until the board has settled from the first.
bool Board::canUseBooster(BoosterType) const {
    return !GameState::_isPaused && !GameState::_isEnded && phase == PHASE_IDLE && inputEnabled &&
           !skipNewTurn;
}

// Returns true once the booster has started. Every check comes before the first change, so on
// false the board is as it was and done is not called.
bool Board::useBooster(BoosterType type, CandySprite* target, CandySprite* second,
                       engine::Callback done) {
    if (!canUseBooster(type) || !boosterTargetMode) return false;
    // A booster that misses a chosen piece does nothing (and costs nothing
    // of the board's state).
    const bool needsTarget =
        type == BOOSTER_SPOON || type == BOOSTER_PAINTER || type == BOOSTER_GLOVE;
    if (needsTarget && !standsOnBoard(*this, target)) return false;
    // The glove trades two places, so it needs two different standing pieces.
    if (type == BOOSTER_GLOVE && (!standsOnBoard(*this, second) || second == target)) return false;
    // The start boosters are refused here, before skipNewTurn is raised; the default branch of the
    // switch below is not reached with them.
    if (type != BOOSTER_SPOON && type != BOOSTER_GLOVE && type != BOOSTER_SHUFFLE &&
        type != BOOSTER_PAINTER)
        return false;

    // While this is set, explodeCandyList adds nothing to turnScore, so what a booster clears does
    // not count towards the score of a move.
    skipNewTurn = true;
    clearHints(true);
    switch (type) {
        case BOOSTER_SPOON: {
            auto* list = CandyList::make(1);
            list->append(target);
            showEffect("effects/booster_spoon.csb", target->getPosition(), PIECE_SCALE,
                       std::move(done), 0.0f);
            // This reason makes explodeCandyList reset the cascade, so the piece is scored at the
            // plain base of 50.
            list->reason = REASON_BOOSTER;
            // explodeDueLists passes over the list while its delay is above zero, which leaves the
            // spoon 0.3 s to be seen before the piece goes.
            list->delay = SPOON_DELAY;
            queueList(list);
            quietCount = 0;
            phase = PHASE_EXPLODE;
            SoundManager::playEffectSound(SoundManager::SE_BOOSTER);
            break;
        }
        case BOOSTER_GLOVE: {
            hideGloveSelectedEffect();
            // Both places are read before either piece starts to move, because each one travels to
            // where the other stood.
            const engine::Vec2 from = target->getPosition();
            const engine::Vec2 to = second->getPosition();
            target->runAction(engine::Sequence::create(
                {engine::DelayTime::create(GLOVE_WAIT), engine::MoveTo::create(GLOVE_MOVE, to)}));
            engine::Sprite* hand = candyart::createFrameSprite("images/effect/glove_hand.png");
            hand->setPosition(engine::Vec2(0.6f * BASE_CELL_SIZE, 1.15f * BASE_CELL_SIZE));
            // As a child of the second piece the hand travels along with it.
            second->addChild(hand, GLOVE_HAND_Z);
            // Half a second (0.25 wait + 0.25 move) lies between here and the swap. Handles and a
            // weak reference let the callback find out whether the pieces and the hand still exist
            // by then.
            const CandyHandle a(target);
            const CandyHandle b(second);
            engine::WeakRef<engine::Sprite> handRef(hand);
            second->runAction(engine::Sequence::create(
                {engine::DelayTime::create(GLOVE_WAIT), engine::MoveTo::create(GLOVE_MOVE, from),
                 engine::CallFunc::create([this, a, b, handRef, done = std::move(done)] {
                     if (engine::Sprite* h = handRef.get()) h->removeFromParent();
                     CandySprite* pa = a.getAlive();
                     CandySprite* pb = b.getAlive();
                     if (pa && pb) {
                         // The grid changes only now, when the pictures have arrived. No line is
                         // required of the swap; PHASE_EXPLODE below lets the board look for any
                         // it has made.
                         swapCandiesInternal(pa, pb);
                         pa->resetBehaviour();
                         pb->resetBehaviour();
                     }
                     // Called even when a piece died on the way and nothing was swapped, so the
                     // caller is not left waiting.
                     if (done) done();
                     quietCount = 0;
                     phase = PHASE_EXPLODE;
                 })}));
            SoundManager::playEffectSound(SoundManager::SE_BOOSTER);
            break;
        }
        case BOOSTER_SHUFFLE:
            // The settling that follows clears skipNewTurn and so counts no
            // move; clearing it here already would make the shuffle cost one.
            shakeCandies(std::move(done));
            phase = PHASE_EXPLODE;
            break;
        case BOOSTER_PAINTER: {
            auto* list = CandyList::make();
            list->append(target);
            const int color = target->getColor();
            // A target without a colour has nothing to match, and the list then holds the target
            // alone.
            if (color != 0) {
                const ScratchLists::Lease sameLease = _scratchLists.take();
                List<CandySprite*>& same = *sameLease;
                getAliveCandies2(
                    [color](CandySprite* p) {
                        return p->isExplodable() && !p->isMoving() && p->getColor() == color;
                    },
                    same);
                for (CandySprite* p : same)
                    list->append(p);
            }
            explodePainterBooster(target, list, std::move(done));
            queueList(list);
            quietCount = 0;
            phase = PHASE_EXPLODE;
            SoundManager::playEffectSound(SoundManager::SE_BOOSTER);
            break;
        }
        default:
            break;
    }
    return true;
}

// Light i leaves at (i + 1) x step and is shown for 12 steps, so the list, due at (n + 12) x step,
// goes off as the last light ends. With n = 10 and step 0.05 the last light leaves at 0.5 s and
// the list is due at 1.1 s.
void Board::explodePainterBooster(CandySprite* target, CandyList* list, engine::Callback done) {
    const engine::Vec2 centre = target ? target->getPosition() : engine::Vec2::ZERO;
    // The division below is on integers: on a 9 x 9 board 80 pieces give 80 / 9 / 9 = 0 and a step
    // of 0.05, 81 give 1 and a step of 0.025.
    const int n = list->count();
    // Twice as fast when the list fills the board.
    const float step = 0.05f - 0.025f * static_cast<float>(n / rows / cols);
    list->reason = REASON_MATCH;
    list->delay = static_cast<float>(n + 12) * step;
    SoundManager::playEffectSoundDelay(SoundManager::SE_BOMB_3, static_cast<float>(n) * step, this);
    showEffect(
        "effects/explode_five.csb", centre, 1.0f,
        [this, centre] { showScoreLabel(PAINTER_SCORE, centre, COLOR_NONE); },
        static_cast<float>(n + 12) * step);
    // done is called after n steps, 12 steps before the pieces go off; the board's flourish
    // follows when they do.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(static_cast<float>(n) * step),
         engine::CallFunc::create([done = std::move(done)] {
             if (done) done();
         }),
         engine::DelayTime::create(12.0f * step),
         engine::CallFunc::create([this] { playSelfAnimation(BOARD_ANIM_FIVESIMPLE); })}));

    // A piece's index sets when its light leaves, so the order must be settled before the loop.
    rules::shuffleVictims(list->candies);
    for (int i = 0; i < n; ++i) {
        CandySprite* piece = list->at(i);
        if (!piece) continue;
        piece->setExplosionAnim(EXPLODE_ANIM_FIVE);
        // The lights start at the target, so it gets none; its index still uses up one step.
        if (piece == target) continue;
        FiveEffectLight* light = SpawnManager::getInstance()->spawnFiveEffectLight();
        light->initWithPos(centre, piece->getPosition());
        getEffectLayer()->addChild(light);
        engine::WeakRef<FiveEffectLight> lightRef(light);
        runAction(
            engine::Sequence::create({engine::DelayTime::create(static_cast<float>(i + 1) * step),
                                      engine::CallFunc::create([lightRef, step] {
                                          if (FiveEffectLight* l = lightRef.get())
                                              l->show(12.0f * step, true, nullptr);
                                      })}));
    }
}

// The marker node is made on first use and kept; later calls only move it, show it and restart its
// timeline.
void Board::showGloveSelectedEffect(CandySprite* piece) {
    if (!piece || !piece->getCell()) return;
    if (!gloveSelectNode) {
        gloveSelectNode = candyart::loadScene(GLOVE_SELECT_FILE);
        // An empty node stands in when the scene cannot be loaded, so the lines below have
        // something to work on.
        if (!gloveSelectNode) gloveSelectNode = engine::Node::create();
        getEffectLayer()->addChild(gloveSelectNode);
    }
    const Cell* cell = piece->getCell();
    gloveSelectNode->setPosition(getCellPosition(cell->row, cell->col));
    gloveSelectNode->setVisible(true);
    // Without this the timeline of the previous selection would go on running beside the new one.
    gloveSelectNode->stopAllActions();
    if (engine::Action* timeline = candyart::loadTimeline(GLOVE_SELECT_FILE)) {
        candyart::timelinePlayFromStart(timeline, true);
        gloveSelectNode->runAction(timeline);
    }
}

void Board::hideGloveSelectedEffect() {
    if (gloveSelectNode) gloveSelectNode->setVisible(false);
}

// ---------------------------------------------------------------------------
// Start boosters

void Board::applyStartupBoosters() {
    if (!level) return;
    GameData* data = GameData::getInstance();
    for (int i = 0; i < 3; ++i) {
        const BoosterType booster = gLevelStartItems[i];
        // A slot counts only when it was chosen for this level and a use is still in stock.
        if (!level->startItems[i] || data->getBoosterCount(booster) <= 0) continue;
        if (booster == BOOSTER_PLUS_MOVES) {
            level->incRemainMove(3);
        } else if (booster == BOOSTER_START_FIVE || booster == BOOSTER_START_CROSS) {
            const ScratchLists::Lease plainLease = _scratchLists.take();
            List<CandySprite*>& plain = *plainLease;
            getAliveCandies2([](CandySprite* p) { return p->getType() == CANDY_SIMPLE; }, plain);
            // One colour bomb or two crosses; with fewer plain candies on the board, fewer are
            // made.
            const int wanted = booster == BOOSTER_START_FIVE ? 1 : 2;
            for (int k = 0; k < wanted && !plain.empty(); ++k) {
                const int pick = Math::random(plain.count());
                convertCandy(plain[pick], booster);
                // The picked piece has just been replaced on the board, so it must not be drawn
                // again for the second cross.
                plain.removeAt(pick);
            }
        }
        // Spent even when no plain candy was there to convert.
        level->startItems[i] = false;
        data->decBoosterCount(booster);
    }
}
