// Board: the per-frame turn cycle -- explosion and drop steps in turn until
// the grid is quiet, then the settling that ends a move: ingredients leave,
// a board without a move is reshuffled, the before-turn rules run (ice
// cream, time bombs, conveyer belts), the move is counted and the level end
// is tested.
#include <cstdlib>

#include "app/Math.h"
#include "board/Board.h"
#include "board/BoardEvents.h"
#include "candy/CandyArt.h"
#include "candy/CandyPieces.h"
#include "candy/CandySprite.h"
#include "candy/TimebombCandySprite.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "level/Level.h"
#include "scene/GameState.h"

namespace {
constexpr int QUIET_STEPS = 3;  // more than this many quiet steps: settle
constexpr float BELT_STEP_TIME = 0.4f;
constexpr float BELT_WRAP_HALF_TIME = 0.2f;
constexpr int EXCELLENT_SCORE = 1000;
constexpr int FIVE_LEFT = 5;
constexpr int WIN_Z_ORDER = 10;
constexpr float WIN_SCALE = 0.5f;

bool isTimebomb(int type) {
    return type == CANDY_TIMEBOMB || type == CANDY_CHOCO_TIMEBOMB;
}
bool isChocolate(int type) {
    return type == CANDY_CHOCO || type == CANDY_CHOCO_TIMEBOMB;
}
}  // namespace

void Board::startTurnCycle() {
    scheduleUpdate();
    enableTouch();
}

// ---------------------------------------------------------------------------
// The per-frame step

void Board::update(float dt) {
    if (GameState::_isPaused) return;
    if (GameState::_isEnded) {
        if (GameState::_isBonusTime) updateBonusTime(dt);
        return;
    }
    // A timed level loses its seconds during cascades too.
    if (level && !level->isMoveLimited()) {
        tickTimer += dt;
        if (tickTimer >= 1.0f) {
            tickTimer -= 1.0f;
            level->onTick();
            if (checkGameEnd()) return;
        }
        engine::Director::getInstance()->requestWakeUp(1.0f - tickTimer);
    }
    if (boosterTargetMode || shuffling || movingCount > 0) return;

    if (phase == PHASE_EXPLODE) {
        if (stepExplodePhase(dt)) return;
    } else if (quietCount <= QUIET_STEPS) {
        switch (phase) {
            case PHASE_DROP:
                quietCount = dropCandies() ? 0 : quietCount + 1;
                phase = PHASE_EXPLODE;
                break;
            case PHASE_IDLE:
                if (inputEnabled) {
                    hintTimer += dt;
                    if (hintTimer >= HINT_INTERVAL) {
                        hintTimer = 0.0f;
                        showHints();
                    }
                    // A window with nothing moving sleeps; the hint is due on time.
                    engine::Director::getInstance()->requestWakeUp(HINT_INTERVAL - hintTimer);
                }
                break;
            case PHASE_START:
                applyStartupBoosters();
                phase = PHASE_DROP;
                break;
            default:  // PHASE_WON: the victory animation is playing
                break;
        }
        return;
    }
    settleTurn();
}

bool Board::stepExplodePhase(float dt) {
    // Lists still waiting count down and go off first; only then does the
    // board look for new lines, and a step that finds none counts as quiet.
    if (getPendingCount() > 0) {
        for (int i = 0; i < getPendingCount(); ++i)
            getPending(i)->delay -= dt;
        explodeCandies();
        quietCount = 1;
        return true;
    }
    if (quietCount <= QUIET_STEPS) {
        quietCount = explodeCandies() ? 0 : quietCount + 1;
        phase = PHASE_DROP;
        return true;
    }
    return false;
}

void Board::settleTurn() {
    if (pendingAnimations > 0) return;
    quietCount = 0;
    if (checkGameEnd()) return;
    if (onAfterExplodeAndDrop()) {
        phase = PHASE_DROP;
        return;
    }
    if (!checkAndGetHints()) {
        // A board whose pieces can never make a move would reshuffle for
        // ever; after enough tries (or with nothing to reshuffle, even right
        // after a booster) the level is lost instead.
        ++reshuffleStreak;
        if (level && reshuffleStreak > MAX_RESHUFFLES) level->noMove = true;
        shakeCandies(nullptr);
        if (level && !shuffling) level->noMove = true;
        phase = PHASE_EXPLODE;
        return;
    }
    reshuffleStreak = 0;
    if (!beforeTurnDone) {
        beforeTurnDone = true;
        const bool changed = onBeforeTurnStart();
        if (checkGameEnd()) return;
        if (changed) {
            phase = PHASE_EXPLODE;
            return;
        }
    }
    // The settling after the level's start counts no move, nor does one
    // after a booster.
    if (!firstTurnDone) {
        firstTurnDone = true;
    } else if (skipNewTurn) {
        skipNewTurn = false;
    } else {
        onNewTurn();
    }
    if (!skipNewTurn && level && level->getRemaining() == FIVE_LEFT) host().showFiveLeftEffect();
    if (checkGameEnd()) return;
    phase = PHASE_IDLE;
    beforeTurnDone = false;
    inputEnabled = true;
    cascadeCount = 0;
    hintTimer = 0.0f;
}

// ---------------------------------------------------------------------------
// Counting a move

void Board::onNewTurn() {
    if (turnScore >= EXCELLENT_SCORE) host().showExcellentEffect();
    turnScore = 0;
    ++movesMade;
    if (level) level->onNewTurn();
    IcecreamCandySprite::_burstCount = 0;
}

// ---------------------------------------------------------------------------
// Deciding the level

bool Board::checkGameEnd() {
    if (!level) return false;
    const bool success = level->isSuccess();
    if (!success && !level->noMove && level->getRemaining() >= 1) return false;
    if (success) {
        phase = PHASE_WON;
        showVictory();
        return true;
    }
    phase = PHASE_IDLE;
    inputEnabled = true;
    host().onGameFailed();
    return true;
}

void Board::showVictory() {
    engine::WeakRef<Board> self(this);
    auto finished = [self] {
        GameState::_isEnded = true;
        if (Board* board = self.get()) board->startBonusTime();
    };
    engine::Node* stage = host().getVictoryHost();
    engine::Node* win = stage ? candyart::loadScene(WIN_SCENE_FILE) : nullptr;
    engine::Action* timeline = win ? candyart::loadTimeline(WIN_SCENE_FILE) : nullptr;
    if (!win || !timeline) {
        finished();
        return;
    }
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    win->setScale(WIN_SCALE);
    win->setPosition(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    stage->addChild(win, WIN_Z_ORDER);
    candyart::timelineOnLastFrame(timeline, finished);
    candyart::timelinePlayFromStart(timeline, false);
    win->runAction(timeline);
}

// ---------------------------------------------------------------------------
// Ingredients leaving

bool Board::onAfterExplodeAndDrop() {
    const ScratchLists::Lease lease = _scratchLists.take();
    List<CandySprite*>& found = *lease;
    getAliveCandies(CandyKind(CANDY_DROP_1, 0, 0), found);
    getAliveCandies(CandyKind(CANDY_DROP_2, 0, 0), found);
    int left = 0;
    for (CandySprite* piece : found) {
        const Cell* cell = piece->getCell();
        if (!cell || !cell->dropExit) continue;
        piece->explodeSelf(false, 0);
        ++left;
    }
    if (left == 0) return false;
    // Another ingredient may come down for each one that left.
    if (level) level->notifyDrop(left);
    return true;
}

// ---------------------------------------------------------------------------
// Before the next turn

namespace {

bool spreadIcecream(Board& board, Level* level) {
    // Ice cream destroyed during the move keeps it from spreading.
    if (IcecreamCandySprite::_burstCount != 0) return false;
    const ScratchLists::Lease creamsLease = board.getScratchLists().take();
    List<CandySprite*>& creams = *creamsLease;
    board.getAliveCandies(CandyKind(CANDY_ICECREAM, 0, 0), creams);
    if (creams.empty()) return false;
    const ScratchLists::Lease candidatesLease = board.getScratchLists().take();
    List<CandySprite*>& candidates = *candidatesLease;
    board.getNeighborCandies(creams, candidates);
    for (int i = candidates.count() - 1; i >= 0; --i) {
        if (isChocolate(candidates[i]->getType())) candidates.removeAt(i);
    }
    if (candidates.empty()) return false;
    // A plain candy is preferred: the first after the drawn index, else the
    // first before it; with none at all the draw stands.
    const int f = Math::random(candidates.count());
    CandySprite* pick = candidates[f];
    if (pick->getType() != CANDY_SIMPLE) {
        CandySprite* plain = nullptr;
        for (int i = f + 1; i < candidates.count() && !plain; ++i)
            if (candidates[i]->getType() == CANDY_SIMPLE) plain = candidates[i];
        for (int i = 0; i < f && !plain; ++i)
            if (candidates[i]->getType() == CANDY_SIMPLE) plain = candidates[i];
        if (plain) pick = plain;
    }
    board.convertCandy(pick, CONVERT_ICECREAM, 0);
    if (level) level->addTarget(CandyKind(CANDY_ICECREAM, 0, 0), 1);
    return true;
}

void countDownTimebombs(Board& board, Level* level) {
    const ScratchLists::Lease lease = board.getScratchLists().take();
    List<CandySprite*>& bombs = *lease;
    board.getAliveCandies2([](CandySprite* p) { return isTimebomb(p->getType()); }, bombs);
    for (CandySprite* piece : bombs) {
        auto* bomb = static_cast<TimebombCandySprite*>(piece);
        const int before = bomb->getTime();
        bomb->decTime();
        if (before > 0 && bomb->getTime() == 0 && level) level->noMove = true;
    }
}

// One piece one step along its belt; the step from the last cell back to
// the first leaves through the far edge and comes in from before the first.
void startBeltMove(Board& board, CandySprite* piece, const Cell& from) {
    Cell* to = &board.getCell(from.conveyerNext.row, from.conveyerNext.col);
    piece->startMove();
    const engine::Vec2 target = board.getCellPosition(to->row, to->col);
    const int distance = std::abs(to->row - from.row) + std::abs(to->col - from.col);
    engine::FiniteTimeAction* land = engine::CallFunc::create([piece, to] { piece->endMove(to); });
    if (distance == 1) {
        piece->runAction(
            engine::Sequence::create({engine::MoveTo::create(BELT_STEP_TIME, target), land}));
        return;
    }
    const IntVec2 beyond = Level::getNextCellPos(from.pos(), from.conveyer);
    const IntVec2 before = Level::getPrevCellPos(to->pos(), to->conveyer);
    piece->runAction(engine::Sequence::create(
        {engine::MoveTo::create(BELT_WRAP_HALF_TIME, board.getCellPosition(beyond.row, beyond.col)),
         engine::Place::create(board.getCellPosition(before.row, before.col)),
         engine::MoveTo::create(BELT_WRAP_HALF_TIME, target), land}));
}

bool moveConveyers(Board& board, Level* level) {
    if (!level) return false;
    const List<List<IntVec2>>& loops = level->getConveyerLoops();
    bool moved = false;
    for (const List<IntVec2>& loop : loops) {
        // One piece that cannot move holds the whole loop.
        bool held = false;
        for (const IntVec2& p : loop) {
            const CandySprite* piece = board.getCandy(p.row, p.col);
            if (piece && !piece->isMovable()) held = true;
        }
        if (held) continue;
        // All pieces of a loop start together, so each lands in the slot
        // its predecessor left.
        CandySprite* riders[Board::MAX_ROWS * Board::MAX_COLS] = {};
        const int n = loop.count() < Board::MAX_ROWS * Board::MAX_COLS
                          ? loop.count()
                          : Board::MAX_ROWS * Board::MAX_COLS;
        for (int i = 0; i < n; ++i)
            riders[i] = board.getCandy(loop[i].row, loop[i].col);
        for (int i = 0; i < n; ++i) {
            const Cell& from = board.getCell(loop[i].row, loop[i].col);
            if (!riders[i] || !board.isInside(from.conveyerNext.row, from.conveyerNext.col))
                continue;
            startBeltMove(board, riders[i], from);
            moved = true;
        }
    }
    return moved;
}

}  // namespace

bool Board::onBeforeTurnStart() {
    if (skipNewTurn) return false;
    if (movesMade == 0 && skipFirstBeforeTurn) {
        skipFirstBeforeTurn = false;
        return false;
    }
    const bool spread = spreadIcecream(*this, level);
    countDownTimebombs(*this, level);
    const bool belts = moveConveyers(*this, level);
    return spread || belts;
}
