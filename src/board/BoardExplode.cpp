// Board: running the queued explosion lists, the dispatcher that knows what
// each kind of piece does when it goes off, conversions and the special
// combinations.
#include <algorithm>

#include "board/Board.h"
#include "board/BoardRules.h"
#include "candy/CandyArt.h"
#include "candy/CandySprite.h"
#include "candy/FiveEffectLight.h"
#include "candy/SpawnManager.h"
#include "candy/TimebombCandySprite.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "level/Level.h"
#include "meta/SoundManager.h"

// Shared with the hint search: line sizes per cell and the ranked cells.
int g_scoreList[Board::MAX_ROWS * Board::MAX_COLS];
// explodeCandies overwrites both tables whenever it looks for lines, so nothing in them outlasts
// that search.
int g_rankList[Board::MAX_ROWS * Board::MAX_COLS];

namespace {
constexpr float LINE_EFFECT_DELAY = 0.01f;  // a special's blast goes off next frame
constexpr float SECOND_WAVE_DELAY = 0.5f;   // stripe + cross: the crossing lines
constexpr float CONVERT_EFFECT_TIME = 1.0f;
constexpr int SCORE_BASE = 50;
constexpr int SCORE_PER_CASCADE = 10;

void play(SoundManager::SoundEffect effect) {
    SoundManager::playEffectSound(effect);
}

// Extra points for the one piece of a line that turns into a special; explodeCandyList adds them
// to the base.
int specialBonus(ConvertTo special) {
    switch (special) {
        case CONVERT_VERTICAL:
        case CONVERT_HORIZONTAL:
            return 100;
        case CONVERT_CROSS:
        case CONVERT_DIAGONAL:
            return 150;
        case CONVERT_FIVE:
            return 200;
        default:
            return 0;
    }
}

// A range test, so it relies on the order of the type values: whatever lies between vertical and
// cross counts as a line special. The cross is included, the colour bomb is not.
bool isLineSpecialType(int type) {
    return type >= CANDY_VERTICAL && type <= CANDY_CROSS;
}
}  // namespace

// ---------------------------------------------------------------------------
// The queue

void Board::queueList(CandyList* list) {
    // The queue keeps the pointer, and explodeDueLists recycles the list once it has gone off. A
    // caller must not recycle a list it has queued.
    if (list) pendingLists.append(list);
}

// The pieces are copied into a list of their own, because the area is usually a borrowed scratch
// list that is gone before the blast. An empty area queues nothing and so does not raise the
// cascade.
void Board::queueEffectList(List<CandySprite*>& area, float delay) {
    if (area.empty()) return;
    auto* list = CandyList::make(area.count());
    list->reason = REASON_EFFECT;
    list->delay = delay;
    for (CandySprite* piece : area)
        list->append(piece);
    queueList(list);
}

// Sets off each list whose delay has run out and returns whether there was one. Delays are only
// read here, not counted down.
bool Board::explodeDueLists() {
    bool any = false;
    // Lists appended while the walk runs are reached by the same walk.
    for (int i = 0; i < pendingLists.count();) {
        CandyList* list = pendingLists[i];
        if (list->delay > 0.0f) {
            ++i;
            continue;
        }
        // The list leaves the queue before it goes off, since its pieces may append further lists.
        // The index stays where it is, because the next list has moved into this place; recycling
        // waits until the list is no longer read.
        pendingLists.removeAt(i);
        explodeCandyList(*list);
        CandyList::recycle(list);
        any = true;
    }
    return any;
}

// Lists already due come first. Only a pass without one searches the grid for lines, and true
// means that something went off either way.
bool Board::explodeCandies() {
    if (explodeDueLists()) return true;
    // Nothing was due: look for lines made by falling pieces. Marking
    // reserves every piece taken, so bigger shapes claim their pieces first
    // and a piece belongs to one line only.
    clearCandiesReserved();
    const int n = getExplosionPossibilities(g_scoreList, g_rankList);
    for (int k = 0; k < n; ++k) {
        const int cellIndex = g_rankList[k];
        // The cells are ranked by size, so after the first one without a line no later one can
        // have any.
        if (g_scoreList[cellIndex] <= 0) break;
        auto* list = CandyList::make();
        // The sizes were measured before any piece was reserved, so each line is checked again
        // here: a bigger shape may have taken its pieces, and then the list goes back unused. The
        // index splits by width: on 9 columns, 23 is row 2, column 5.
        if (canBeBroken(IntVec2(cellIndex / cols, cellIndex % cols), list, true, nullptr) > 0) {
            list->reason = REASON_MATCH;
            queueList(list);
        } else {
            CandyList::recycle(list);
        }
    }
    // The marks must go before the lists do: explodeCandyByFunction reads a reserved piece as one
    // to be spared and would skip the very pieces just collected.
    clearCandiesReserved();
    return explodeDueLists();
}

// Returns the number of cells, not of lines. Both arrays need room for rows x cols entries, with
// cell (r, c) at r * cols + c. Nothing is reserved here, so the cells of one line may each report
// it.
int Board::getExplosionPossibilities(int* scores, int* ranks) {
    const int n = rows * cols;
    // canBeBroken(r, c) for every cell, on one reading of the grid: the
    // colour each piece lends to a run (none when reserved or moving), and
    // the colour it has as a pivot (moving or not).
    static_assert(MAX_ROWS <= rules::MAX_LINE_SIDE && MAX_COLS <= rules::MAX_LINE_SIDE);
    int lends[MAX_ROWS * MAX_COLS];
    int pivots[MAX_ROWS * MAX_COLS];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const CandySprite* q = pieces[r][c];
            const bool counts = q && !q->isReserved();
            // Colour 0 stands for no colour, so an empty, reserved or void cell cannot be the
            // centre of a line.
            pivots[r * cols + c] =
                counts && !cells[r][c].isVoid ? static_cast<int>(q->getColor()) : 0;
            lends[r * cols + c] = counts && !q->isMoving() ? static_cast<int>(q->getColor()) : 0;
        }
    }
    rules::measureAllLines(rows, cols, pivots, lends, scores);
    rules::rankBySize(scores, n, ranks);
    return n;
}

// ---------------------------------------------------------------------------
// One list

void Board::explodeCandyList(CandyList& list) {
    // Gaps go first, so that the count and the indices below refer to real pieces. A list with
    // nothing left makes no sound and does not raise the cascade.
    list.removeNulls();
    if (list.empty()) return;
    if (list.reason == REASON_BOOSTER) {
        cascadeCount = 0;
        play(SoundManager::SE_CLEAR_NORMAL);
    } else if (cascadeCount <= 0) {
        play(SoundManager::SE_CLEAR_NORMAL);
    } else {
        // The sound climbs with the cascade and stays at the eighth level: a count of 3 plays LEV1
        // + 2, a count of 12 plays LEV1 + 7. This needs the level sounds to have consecutive
        // values.
        const int level8 = std::min(cascadeCount, 8);
        play(static_cast<SoundManager::SoundEffect>(SoundManager::SE_CLEAR_LEV1 + level8 - 1));
    }
    // The first list of a cascade scores 50 a piece, the next 60, then 70.
    const int base = SCORE_BASE + SCORE_PER_CASCADE * cascadeCount;
    // Raised once per list, whatever its size. A stripe's blast is a list of its own, so it scores
    // one level above the line that set it off.
    ++cascadeCount;

    // Blasts and boosters hit their pieces one by one; specials and combinations come only from a
    // match.
    if (list.reason != REASON_MATCH) {
        for (int i = 0; i < list.count(); ++i) {
            explodeCandyByFunction(list.at(i), list.reason, CONVERT_NONE, list.id, base);
            if (!skipNewTurn) turnScore += base;
        }
        return;
    }
    // A pair is tried as a combination first. explodeSpecialCandies turns down a list that was not
    // swapped or a pair that makes no combination, and the pieces then go off as an ordinary
    // match.
    if (list.count() == 2 && explodeSpecialCandies(list, base)) return;

    // -1 equals no index, so without a special every piece simply explodes.
    int specialIndex = -1;
    int bonus = 0;
    if (list.special >= CONVERT_VERTICAL && list.special <= CONVERT_FIVE) {
        // A swap makes the special from the piece the player moved; a line
        // made by falling pieces makes it from any of its pieces.
        specialIndex = list.swapped ? 0 : Math::random(list.count());
        bonus = specialBonus(list.special);
    }
    for (int i = 0; i < list.count(); ++i) {
        const bool isSpecial = i == specialIndex;
        // In a first list that makes a stripe, the piece that becomes it scores 50 + 100 = 150 and
        // the others 50 each.
        const int score = base + (isSpecial ? bonus : 0);
        explodeCandyByFunction(list.at(i), list.reason, isSpecial ? list.special : CONVERT_NONE,
                               list.id, score);
        if (!skipNewTurn) turnScore += score;
    }
}

// ---------------------------------------------------------------------------
// The dispatcher

bool Board::explodeCandyByFunction(CandySprite* piece, ExplosionReason reason, ConvertTo convertTo,
                                   int explosionId, int score) {
    if (!piece || piece->isDying()) return false;
    // A special made in this pass survives the blasts of the same pass.
    if (piece->isReserved()) {
        // The mark protects against a single hit: it is cleared here, so the next list to reach
        // the piece sets it off.
        piece->setReserved(false);
        return false;
    }
    if (piece->isMoving()) return false;
    // A copy, because fireOwnEffect may replace it: a question piece or chocolate decides for
    // itself what it turns into.
    ConvertTo conversion = convertTo;
    int extra = 0;
    // True means the colour bomb has started its own sequence and exploded the piece already;
    // exploding it here as well would be a second hit.
    if (fireOwnEffect(piece, reason, score, conversion, extra)) return true;
    explodeCandy(piece, reason, explosionId, score, conversion, extra);
    return true;
}

// Adds what the piece does to others and may rewrite conversion and extra, but leaves the piece
// itself to the caller. Only the colour bomb returns true, when its sequence has dealt with the
// piece.
bool Board::fireOwnEffect(CandySprite* piece, ExplosionReason reason, int score,
                          ConvertTo& conversion, int& extra) {
    const Cell* cell = piece->getCell();
    const int r = cell ? cell->row : -1;
    const int c = cell ? cell->col : -1;
    const ScratchLists::Lease lease = _scratchLists.take();
    List<CandySprite*>& area = *lease;  // filled only for the pieces that blast an area
    switch (piece->getType()) {
        case CANDY_VERTICAL:
            // The centre is left out of the area, because the caller explodes this piece itself.
            getAliveCandiesAtCol(r, c, area, false, true);
            play(SoundManager::SE_LINE_BOMB);
            break;
        case CANDY_HORIZONTAL:
            getAliveCandiesAtRow(r, c, area, false, true);
            play(SoundManager::SE_LINE_BOMB);
            break;
        case CANDY_DIAGONAL:
            getAliveCandiesAtDiagonal(r, c, area, false, true);
            play(SoundManager::SE_X_BOMB);
            break;
        case CANDY_CROSS:
            getAliveCandiesAtCross(r, c, area, false);
            play(SoundManager::SE_BOMB);
            break;
        case CANDY_QUESTION:
            // This overrides any conversion the caller asked for. Only a time bomb needs extra,
            // which is the time it starts with.
            conversion = static_cast<ConvertTo>(Math::random(1, 8));
            if (conversion == CONVERT_TIMEBOMB) extra = Math::random(5, 25);
            break;
        case CANDY_CHOCO:
            // Chocolate is not removed but turned into a plain candy by explodeCandy.
            conversion = CONVERT_SIMPLE;
            play(SoundManager::SE_EAT_HEX);
            break;
        case CANDY_CHOCO_TIMEBOMB:
            conversion = CONVERT_TIMEBOMB;
            // The bomb freed from the chocolate keeps the time it had.
            extra = static_cast<TimebombCandySprite*>(piece)->getTime();
            play(SoundManager::SE_EAT_HEX);
            break;
        case CANDY_FIVE:
            // Without a colour or victims the bomb falls through: it plays its sound and is
            // exploded by the caller like any other piece.
            if (fireColourBomb(piece, reason, score)) return true;
            play(SoundManager::SE_BOMB_3);
            break;
        case CANDY_CAKE_1:
        case CANDY_CAKE_2:
        case CANDY_CAKE_3:
        case CANDY_CAKE_4:
        case CANDY_CAKE_5:
        case CANDY_IRONSTAR:
            play(SoundManager::SE_EAT_HEX);
            break;
        case CANDY_ICECREAM:
            play(SoundManager::SE_EAT_CREAM);
            break;
        default:
            break;
    }
    // A line or area goes off next frame, scored with the base of that pass.
    if (!area.empty()) queueEffectList(area, LINE_EFFECT_DELAY);
    return false;
}

// A colour bomb hit on its own takes every piece of a random colour; false
// (the bomb is hit alone) without a colour or without such a piece.
bool Board::fireColourBomb(CandySprite* five, ExplosionReason reason, int score) {
    const int color = level ? level->getRandomColor() : 0;
    if (color == 0) return false;
    const ScratchLists::Lease lease = _scratchLists.take();
    List<CandySprite*>& found = *lease;
    getAliveCandies2(
        [color](CandySprite* p) {
            return p->isExplodable() && !p->isMoving() && p->getColor() == color;
        },
        found);
    if (found.empty()) return false;
    // The victims need a list of their own: explodeFiveCandy puts it in the queue, where it waits
    // far longer than the scratch list is on loan.
    auto* victims = CandyList::make(found.count());
    for (CandySprite* v : found)
        victims->append(v);
    explodeFiveCandy(five, nullptr, reason, victims, score, CONVERT_NONE);
    return true;
}

// The last step for a single piece. Without a conversion the piece explodes by itself; with one it
// is replaced, and the effect on its cell and neighbours has to be passed on here.
void Board::explodeCandy(CandySprite* piece, ExplosionReason reason, int explosionId, int score,
                         ConvertTo convertTo, int extra) {
    if (!piece || piece->isDying() || piece->isMoving()) return;
    if (convertTo == CONVERT_NONE) {
        piece->explode(reason, explosionId, score);
        return;
    }
    // Turning into ice cream neither hits the cell's layer nor the neighbours.
    if (convertTo == CONVERT_ICECREAM) {
        convertCandy(piece, convertTo, extra);
        return;
    }
    if (Cell* cell = piece->getCell()) {
        cell->onCandyExplosion(reason);
        // Only a match reaches the neighbours; a piece converted by a blast or a booster hits just
        // its own cell.
        if (reason == REASON_MATCH && piece->isEffectiveToNeighbors())
            cell->propagateToNeighbors(explosionId);
    }
    // Marked so that another hit in the same pass spares the new piece; see
    // explodeCandyByFunction.
    if (CandySprite* made = convertCandy(piece, convertTo, extra)) made->setReserved(true);
}

// ---------------------------------------------------------------------------
// Conversions

CandySprite* Board::convertCandy(CandySprite* piece, ConvertTo convertTo, int extra) {
    // The range test relies on the order of the conversion values. The result is the new piece, or
    // null with the old one left in place. After a success the old pointer refers to a piece on
    // its way out, so whoever stores it must take the new one instead.
    if (!piece || convertTo < CONVERT_VERTICAL || convertTo > CONVERT_SIMPLE) return nullptr;
    const engine::Vec2 position = piece->getPosition();
    if (engine::Node* effect = spawner->spawnCandyConversionEffect(convertTo, piece->getColor()))
        showEffect(effect, position, 1.0f, CONVERT_EFFECT_TIME, true, nullptr, 0.0f);
    const CandyKind kind = convertedKind(piece->getKind(), convertTo, extra);
    CandySprite* made = spawnPiece(kind);
    // The old piece has not been touched yet, so a failed spawn leaves the grid intact.
    if (!made) return nullptr;
    // Read now, because the old piece is cut off from its cell below.
    Cell* cell = piece->getCell();
    made->setPosition(position);
    made->setScale(pieceScale);
    made->setCell(cell);
    if (cell) pieces[cell->row][cell->col] = made;
    addChildCandy(made);
    // The old piece leaves without touching the slot the new one now holds.
    // A plain candy that becomes a special is not counted for targets, nor
    // is anything that becomes ice cream.
    const bool silent = piece->getType() == CANDY_SIMPLE || convertTo == CONVERT_ICECREAM;
    piece->setCell(nullptr);
    piece->explodeSelf(silent, 0);
    return made;
}

// Serves the two start boosters that place a piece; any other type converts nothing and gives
// null.
CandySprite* Board::convertCandy(CandySprite* piece, BoosterType booster) {
    if (booster == BOOSTER_START_FIVE) return convertCandy(piece, CONVERT_FIVE, 0);
    if (booster == BOOSTER_START_CROSS) return convertCandy(piece, CONVERT_CROSS, 0);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Combinations

ScratchLists Board::_scratchLists;

// What a combination will do, filled in by planCombination and carried out by
// explodeSpecialCandies: first goes off at once, second half a second later. Either may stay
// empty.
struct Board::ComboPlan {
    // Borrowed for the one combination (see ScratchLists).
    explicit ComboPlan(ScratchLists& scratch)
        : firstLease(scratch.take()),
          secondLease(scratch.take()),
          first(*firstLease),
          second(*secondLease) {}
    // The leases must stay declared before the references: members are initialised in order of
    // declaration, and the references are bound to what the leases hold.
    const ScratchLists::Lease firstLease;
    const ScratchLists::Lease secondLease;
    List<CandySprite*>& first;
    List<CandySprite*>& second;
    // These defaults serve the rows that set neither, such as two stripes.
    BoardAnimationType anim = BOARD_ANIM_LINEARS;
    SoundManager::SoundEffect sound = SoundManager::SE_BLOCK_BOMB;
};

// Plays two swapped specials as one combination. False means that nothing was done and the pair is
// still to be treated as a match; true means both pieces and their blasts are taken care of.
bool Board::explodeSpecialCandies(CandyList& list, int base) {
    if (!list.swapped || list.count() != 2) return false;
    CandySprite* a = list.at(0);
    CandySprite* b = list.at(1);
    if (!a || !b || a->isDying() || b->isDying()) return false;
    bool firstIsKey = true;
    // The row does not depend on the order of the swap; firstIsKey reports which of the two pieces
    // leads it.
    const rules::ComboRow row =
        rules::comboRow(rules::comboKey(a->getType(), b->getType()), &firstIsKey);
    if (row == rules::COMBO_NONE) return false;
    const int score = base + rules::comboBonus(row);
    // Kept by value, because both pieces have exploded by the time the level is told about them.
    const CandyKind kindA = a->getKind();
    const CandyKind kindB = b->getKind();
    ComboPlan plan(_scratchLists);
    // The row is centred on the diagonal, striped or colour-bomb piece.
    if (planCombination(row, firstIsKey ? a : b, firstIsKey ? b : a, list, score, plan)) {
        // A colour-bomb row with victims runs its own sequence; the pair still
        // counts, or the colour-bomb combination targets could never be met.
        if (level) level->onCandyAcquired(kindA, kindB);
        return true;
    }

    // With no delay the list is reached by the same walk of explodeDueLists that set off this
    // pair, right after the pair itself.
    if (!plan.first.empty()) queueEffectList(plan.first, 0.0f);
    if (!plan.second.empty()) queueEffectList(plan.second, SECOND_WAVE_DELAY);
    play(plan.sound);
    playSelfAnimation(plan.anim);
    // explodeCandy is called directly, past fireOwnEffect: otherwise each piece would add its own
    // line or area to the combined one.
    explodeCandy(a, list.reason, list.id, score, CONVERT_NONE, 0);
    explodeCandy(b, list.reason, list.id, score, CONVERT_NONE, 0);
    if (level) level->onCandyAcquired(kindA, kindB);
    return true;
}

// True means that a colour-bomb sequence is running and the plan is not needed. Otherwise this
// only fills the plan and picks the explosion pictures; the pair is still whole, and the caller
// explodes it.
bool Board::planCombination(int row, CandySprite* key, CandySprite* other, CandyList& list,
                            int score, ComboPlan& plan) {
    const Cell* keyCell = key->getCell();
    const int r = keyCell ? keyCell->row : -1;
    const int c = keyCell ? keyCell->col : -1;
    switch (row) {
        case rules::COMBO_STRIPE_STRIPE:
            getAliveCandiesAtRow(r, c, plan.first, false, true);
            getAliveCandiesAtCol(r, c, plan.first, false, true);
            // The partner was swapped with the key and stands next to it, so it lies on one of
            // these lines. It goes off with the pair and must not be hit again by the blast.
            plan.first.remove(other);
            key->setExplosionAnim(EXPLODE_ANIM_HVMIXED);
            other->setExplosionAnim(EXPLODE_ANIM_NORMAL);
            return false;
        case rules::COMBO_DIAGONAL_ANY:
            // Diagonals, row and column together give eight arms from the key. They meet only in
            // the centre, which is left out, so no piece is listed twice.
            getAliveCandiesAtDiagonal(r, c, plan.first, false, true);
            getAliveCandiesAtRow(r, c, plan.first, false, true);
            getAliveCandiesAtCol(r, c, plan.first, false, true);
            plan.first.remove(other);
            key->setExplosionAnim(EXPLODE_ANIM_BIGDIAGONAL);
            other->setExplosionAnim(EXPLODE_ANIM_NORMAL);
            return false;
        case rules::COMBO_STRIPE_CROSS:
            planStripeCross(key, other, r, c, plan);
            return false;
        case rules::COMBO_CROSS_CROSS: {
            const Cell* otherCell = other->getCell();
            // Both centres are needed to lay out the area; without one of them only the pair goes
            // off.
            if (keyCell && otherCell)
                getAliveCandiesAtBigCross(r, c, otherCell->row, otherCell->col, plan.first);
            plan.first.remove(key);
            plan.first.remove(other);
            key->setExplosionAnim(EXPLODE_ANIM_BIGCROSS);
            other->setExplosionAnim(EXPLODE_ANIM_BIGCROSS);
            plan.sound = SoundManager::SE_BIG_BOMB;
            plan.anim = BOARD_ANIM_BIGCROSS;
            return false;
        }
        case rules::COMBO_FIVE_COLOR:
            // Fails only for want of victims. The pair then explodes alone, with the bomb's sound
            // and a flourish chosen by the partner.
            if (explodeColorBombPair(list, key, other, score)) return true;
            plan.sound = SoundManager::SE_BOMB_3;
            plan.anim =
                isLineSpecialType(other->getType()) ? BOARD_ANIM_FIVEFIVE : BOARD_ANIM_FIVESIMPLE;
            return false;
        case rules::COMBO_FIVE_FIVE:
            if (explodeColorBombPair(list, key, other, score)) return true;
            plan.sound = SoundManager::SE_BOMB_3;
            plan.anim = BOARD_ANIM_FIVEFIVE;
            return false;
        default:
            return false;
    }
}

// Stripe + cross: three lines along the stripe at once, the three across it
// half a second later (with their effect shown at the stripe).
void Board::planStripeCross(CandySprite* stripe, CandySprite* crossPiece, int r, int c,
                            ComboPlan& plan) {
    // The stripe's own direction goes first. A horizontal stripe at row 4, column 4 clears rows 3,
    // 4 and 5 at once and columns 3, 4 and 5 in the second wave. At the edge of the board a line
    // that falls outside selects nothing.
    const bool horizontal = stripe->getType() == CANDY_HORIZONTAL;
    if (horizontal) {
        getAliveCandiesAtRow(r, c, plan.first, false, true);
        // The side lines include their centre cell, since only the middle line has the stripe
        // there.
        getAliveCandiesAtRow(r - 1, c, plan.first, true, true);
        getAliveCandiesAtRow(r + 1, c, plan.first, true, true);
        // The crossing lines leave out their cell on the stripe's own row, which the first wave
        // already covers.
        for (int dc = -1; dc <= 1; ++dc)
            getAliveCandiesAtCol(r, c + dc, plan.second, false, true);
    } else {
        getAliveCandiesAtCol(r, c, plan.first, false, true);
        getAliveCandiesAtCol(r, c - 1, plan.first, true, true);
        getAliveCandiesAtCol(r, c + 1, plan.first, true, true);
        for (int dr = -1; dr <= 1; ++dr)
            getAliveCandiesAtRow(r + dr, c, plan.second, false, true);
    }
    // The cross goes off with the pair, so neither wave may list it.
    plan.first.remove(crossPiece);
    plan.second.remove(crossPiece);
    stripe->setExplosionAnim(horizontal ? EXPLODE_ANIM_BIGHORIZONTAL : EXPLODE_ANIM_BIGVERTICAL);
    crossPiece->setExplosionAnim(EXPLODE_ANIM_NORMAL);
    // The second effect is shown only if the crossing lines hit something, and it waits as long as
    // they do.
    if (!plan.second.empty()) {
        const ExplosionAnimType wave =
            horizontal ? EXPLODE_ANIM_BIGVERTICAL : EXPLODE_ANIM_BIGHORIZONTAL;
        if (engine::Node* effect = spawner->spawnCandyExplosionEffect(wave, stripe->getKind()))
            showEffect(effect, stripe->getPosition(), 1.0f, 1.0f, true, nullptr, SECOND_WAVE_DELAY);
    }
    plan.anim = BOARD_ANIM_BIGLINEAR;
}

// The colour-bomb rows: the victims, converted first when the partner is a
// special. False when there is no victim (the caller then plays the pair
// as an ordinary combination).
bool Board::explodeColorBombPair(CandyList& list, CandySprite* five, CandySprite* other,
                                 int score) {
    const ScratchLists::Lease lease = _scratchLists.take();
    List<CandySprite*>& found = *lease;
    ConvertTo conversion = CONVERT_NONE;
    // Two bombs take every explodable piece that stands still, whatever its colour, and convert
    // none of them.
    if (other->getType() == CANDY_FIVE) {
        getAliveCandies2(
            [five, other](CandySprite* p) {
                return p != five && p != other && p->isExplodable() && !p->isMoving();
            },
            found);
    } else {
        const int color = other->getColor();
        getAliveCandies2(
            [other, color](CandySprite* p) {
                return p != other && p->isExplodable() && !p->isMoving() && p->getColor() == color;
            },
            found);
        switch (other->getType()) {
            case CANDY_VERTICAL:
            case CANDY_HORIZONTAL:
                // Both stripes ask for the same conversion, because sendFiveLights draws the
                // direction anew for each victim.
                conversion = CONVERT_HORIZONTAL;
                break;
            case CANDY_DIAGONAL:
                conversion = CONVERT_DIAGONAL;
                break;
            case CANDY_CROSS:
                conversion = CONVERT_CROSS;
                break;
            // Any other partner leaves the conversion at none: the pieces of its colour go off as
            // they are.
            default:
                break;
        }
    }
    // Nothing has been exploded or queued up to here, so the caller can still play the pair in the
    // ordinary way.
    if (found.empty()) return false;
    auto* victims = CandyList::make(found.count());
    for (CandySprite* p : found)
        victims->append(p);
    explodeFiveCandy(five, other, list.reason, victims, score, conversion);
    return true;
}

// ---------------------------------------------------------------------------
// The colour bomb

bool Board::explodeFiveCandy(CandySprite* five, CandySprite* partner, ExplosionReason reason,
                             CandyList* victims, int score, ConvertTo convertTo) {
    engine::Vec2 centre = five ? five->getPosition() : engine::Vec2::ZERO;
    BoardAnimationType anim =
        convertTo != CONVERT_NONE ? BOARD_ANIM_FIVEFIVE : BOARD_ANIM_FIVESIMPLE;
    if (partner && partner->getType() == CANDY_FIVE) {
        // Two bombs burst halfway between their places.
        centre = (centre + partner->getPosition()) * 0.5f;
        anim = static_cast<BoardAnimationType>(0);  // plays the five-five flourish
    }
    // The bomb, its partner and the victims share this id. It is also how a landing light finds
    // the waiting list again.
    const int victimsId = victims->id;
    // The bomb and its partner explode with a score of 0; the score passed in goes to the label
    // shown at the burst.
    explodeCandy(five, reason, victimsId, 0, CONVERT_NONE, 0);
    if (partner) {
        // Set before the explosion, so that the partner vanishes without a picture of its own
        // while the bomb's picture plays.
        partner->setExplosionAnim(EXPLODE_ANIM_NONE);
        explodeCandy(partner, reason, victimsId, 0, CONVERT_NONE, 0);
    }

    // As integers n / rows / cols is 0 until the victims fill the board and 1 when they do, so g
    // is 0.05 or 0.025.
    const int n = victims->count();
    // Twice as fast when the victims fill the board.
    const float g = 0.05f - 0.025f * static_cast<float>(n / rows / cols);
    victims->reason = REASON_MATCH;
    // The last light leaves at n x g and is shown for 12 x g, so 5 x g remain for its victim to
    // change and spin. With n = 10 and g = 0.05 the last light ends at 1.1 s and the list goes off
    // at 1.35 s.
    victims->delay = static_cast<float>(n + 17) * g;
    // The delay is above zero, so a walk of explodeDueLists that is under way passes the list by.
    // It stays in the queue while the lights below work on it.
    queueList(victims);
    SoundManager::playEffectSoundDelay(SoundManager::SE_BOMB_3, static_cast<float>(n) * g, this);

    // The bomb's picture swells and turns, then bursts and shows the score.
    engine::Sprite* picture = takeEffectSprite("images/candy/five.png");
    // The picture stays for (n + 2) x g, and the burst starts from the callback that ends it. With
    // n = 10 and g = 0.05 that is 0.6 s.
    showEffect(
        picture, centre, 1.0f, static_cast<float>(n + 2) * g, false,
        [this, centre, g, score] {
            showEffect(
                "effects/explode_five.csb", centre, 1.0f,
                [this, centre, score] { showScoreLabel(score, centre, COLOR_NONE); }, 7.0f * g);
        },
        0.0f);
    // Started once shown, so that the swell starts from the shown scale.
    picture->runAction(engine::Sequence::create(
        {engine::ScaleTo::create(g, 1.14f * pieceScale),
         engine::RotateBy::create(static_cast<float>(n) * g, -15.0f * static_cast<float>(n))}));
    // The flourish comes after 7 x g, however many victims there are.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(7.0f * g),
         engine::CallFunc::create([this, anim] { playSelfAnimation(anim); })}));

    // The shuffle has to come before the lights: each light remembers its victim's index, and a
    // later change of order would put the new special into another piece's slot.
    rules::shuffleVictims(victims->candies);
    sendFiveLights(victims, centre, g, convertTo);
    return true;
}

// One light per victim, (i + 1) x g apart, each shown for 12 x g. When
// converting, a light that lands turns its victim into the special first.
void Board::sendFiveLights(CandyList* victims, engine::Vec2 centre, float g, ConvertTo convertTo) {
    const int n = victims->count();
    // The id is kept rather than the pointer, because the list may have been recycled before a
    // light lands.
    const int victimsId = victims->id;
    for (int i = 0; i < n; ++i) {
        CandySprite* victim = victims->at(i);
        if (!victim) continue;
        const int type = victim->getType();
        // Specials keep their own explosion picture. When converting none is set, as the victim is
        // about to be replaced.
        if (convertTo == CONVERT_NONE && !isLineSpecialType(type) && type != CANDY_FIVE)
            victim->setExplosionAnim(EXPLODE_ANIM_FIVE);
        FiveEffectLight* light = SpawnManager::getInstance()->spawnFiveEffectLight();
        light->initWithPos(centre, victim->getPosition());
        getEffectLayer()->addChild(light);
        engine::WeakRef<FiveEffectLight> lightRef(light);
        const CandyHandle handle(victim);
        // Five steps of spin at most, fewer for the last lights: the last one gets a single g. A
        // light landing after its 12 x g thus has its piece at rest by (n + 13) x g, before the
        // list goes off at (n + 17) x g.
        const float spin = static_cast<float>(std::min(n - i, 5)) * g;
        auto landed = [this, handle, convertTo, victimsId, i, spin] {
            if (convertTo == CONVERT_NONE) return;
            // A victim that died while the light was on its way is not converted.
            CandySprite* alive = handle.getAlive();
            if (!alive) return;
            ConvertTo to = convertTo;
            // Drawn for each victim, so the stripes of one sequence point in mixed directions.
            if (to == CONVERT_HORIZONTAL || to == CONVERT_VERTICAL)
                to = Math::random() ? CONVERT_VERTICAL : CONVERT_HORIZONTAL;
            CandySprite* made = convertCandy(alive, to, 0);
            if (!made) return;
            made->runAction(engine::RotateBy::create(spin, 360.0f));
            // The victims list may have gone off already (or the board been
            // reset); only a list still waiting takes the new piece.
            for (CandyList* waiting : pendingLists) {
                if (waiting->id == victimsId) {
                    // Without this the list would still name the replaced piece, and the new
                    // special would stay on the board instead of going off with the others.
                    waiting->setAt(i, made);
                    break;
                }
            }
        };
        runAction(
            engine::Sequence::create({engine::DelayTime::create(static_cast<float>(i + 1) * g),
                                      engine::CallFunc::create([lightRef, g, landed] {
                                          if (FiveEffectLight* l = lightRef.get())
                                              l->show(12.0f * g, true, landed);
                                      })}));
    }
}

// ---------------------------------------------------------------------------
// Area selectors

void Board::addAliveCandyAt(int r, int c, List<CandySprite*>& list, bool* blocked, bool unique) {
    // Places off the board are ignored, so the fixed shapes can be laid over an edge without
    // clipping.
    if (!isInside(r, c)) return;
    CandySprite* piece = pieces[r][c];
    // A piece that is not taken leaves blocked unchanged. Gaps and moving pieces therefore do not
    // stop a line.
    if (!piece || piece->isDying() || !piece->isExplodable() || piece->isMoving()) return;
    if (unique && list.contains(piece)) return;
    list.append(piece);
    if (blocked) *blocked = piece->isLinearBlockable();
}

// Walks outwards from c, one step to each side at a time, so nearer pieces come first in the list.
// A blocker is still taken, and only the pieces behind it on its side are spared. A row off the
// board adds nothing.
void Board::getAliveCandiesAtRow(int r, int c, List<CandySprite*>& list, bool withCentre,
                                 bool stopAtBlockers) {
    if (r < 0 || r >= rows) return;
    if (withCentre) addAliveCandyAt(r, c, list, nullptr, false);
    bool stopLeft = false;
    bool stopRight = false;
    // The distance to the farther edge: column 2 of 9 gives max(2, 6) = 6, and the left side drops
    // out after two steps.
    const int reach = std::max(c, cols - 1 - c);
    for (int d = 1; d <= reach; ++d) {
        if (!stopLeft && c - d >= 0) {
            bool blocked = false;
            addAliveCandyAt(r, c - d, list, &blocked, false);
            stopLeft = stopAtBlockers && blocked;
        }
        if (!stopRight && c + d < cols) {
            bool blocked = false;
            addAliveCandyAt(r, c + d, list, &blocked, false);
            stopRight = stopAtBlockers && blocked;
        }
    }
}

// The same walk as for a row, up and down the column. planStripeCross relies on a column off the
// board adding nothing.
void Board::getAliveCandiesAtCol(int r, int c, List<CandySprite*>& list, bool withCentre,
                                 bool stopAtBlockers) {
    if (c < 0 || c >= cols) return;
    if (withCentre) addAliveCandyAt(r, c, list, nullptr, false);
    bool stopUp = false;
    bool stopDown = false;
    const int reach = std::max(r, rows - 1 - r);
    for (int d = 1; d <= reach; ++d) {
        if (!stopUp && r - d >= 0) {
            bool blocked = false;
            addAliveCandyAt(r - d, c, list, &blocked, false);
            stopUp = stopAtBlockers && blocked;
        }
        if (!stopDown && r + d < rows) {
            bool blocked = false;
            addAliveCandyAt(r + d, c, list, &blocked, false);
            stopDown = stopAtBlockers && blocked;
        }
    }
}

void Board::getAliveCandiesAtDiagonal(int r, int c, List<CandySprite*>& list, bool withCentre,
                                      bool stopAtBlockers) {
    if (withCentre) addAliveCandyAt(r, c, list, nullptr, false);
    static const IntVec2 kDirs[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    bool stopped[4] = {false, false, false, false};
    // An upper bound for all four arms; each one ends by itself at the edge or behind a blocker.
    const int reach = std::max(std::max(r, rows - 1 - r), std::max(c, cols - 1 - c));
    for (int d = 1; d <= reach; ++d) {
        for (int k = 0; k < 4; ++k) {
            if (stopped[k]) continue;
            const int rr = r + kDirs[k].row * d;
            const int cc = c + kDirs[k].col * d;
            if (!isInside(rr, cc)) {
                stopped[k] = true;
                continue;
            }
            bool blocked = false;
            addAliveCandyAt(rr, cc, list, &blocked, false);
            stopped[k] = stopAtBlockers && blocked;
        }
    }
}

// withCentre chooses a different table of offsets and does not just add the centre to the other
// one. Blockers have no effect on this shape.
void Board::getAliveCandiesAtCross(int r, int c, List<CandySprite*>& list, bool withCentre) {
    if (withCentre) {
        for (const IntVec2& o : rules::gSquareOffsets)
            addAliveCandyAt(r + o.row, c + o.col, list, nullptr, false);
        return;
    }
    for (const IntVec2& o : rules::gCrossOffsets)
        addAliveCandyAt(r + o.row, c + o.col, list, nullptr, false);
}

// Takes the pieces at most three steps, rows plus columns, from either centre. With centres (4, 4)
// and (4, 5), cell (6, 6) is 4 and 3 steps away and is in; (6, 7) is 5 and 4 away and is out.
void Board::getAliveCandiesAtBigCross(int r1, int c1, int r2, int c2, List<CandySprite*>& list) {
    auto near = [](int r, int c, int rr, int cc) {
        return std::abs(r - rr) + std::abs(c - cc) <= 3;
    };
    // The box around both diamonds, cut to the board. Each cell in it is visited once, so a piece
    // within reach of both centres is listed once.
    const int top = std::max(0, std::min(r1, r2) - 3);
    const int bottom = std::min(rows - 1, std::max(r1, r2) + 3);
    const int leftmost = std::max(0, std::min(c1, c2) - 3);
    const int rightmost = std::min(cols - 1, std::max(c1, c2) + 3);
    for (int r = top; r <= bottom; ++r) {
        for (int c = leftmost; c <= rightmost; ++c) {
            if ((r == r1 && c == c1) || (r == r2 && c == c2)) continue;
            if (near(r, c, r1, c1) || near(r, c, r2, c2))
                addAliveCandyAt(r, c, list, nullptr, false);
        }
    }
}

// Appends in row order and does not clear the list first. Moving and unexplodable pieces are
// included, as the test sees only the kind and not the state.
void Board::getAliveCandies(const std::function<bool(const CandyKind&)>& pred,
                            List<CandySprite*>& list) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieces[r][c];
            if (piece && !piece->isDying() && pred(piece->getKind())) list.append(piece);
        }
    }
}

// The same walk with the piece itself handed to the test, for callers that also ask whether it
// moves or can explode.
void Board::getAliveCandies2(const std::function<bool(CandySprite*)>& pred,
                             List<CandySprite*>& list) {
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CandySprite* piece = pieces[r][c];
            if (piece && !piece->isDying() && pred(piece)) list.append(piece);
        }
    }
}

// Colour is compared only for types that have one; for the rest the type alone decides.
void Board::getAliveCandies(CandyKind kind, List<CandySprite*>& list) {
    getAliveCandies(
        [kind](const CandyKind& k) {
            return k.type == kind.type && (!isColoredType(kind.type) || k.color == kind.color);
        },
        list);
}

// Collects the pieces above, left of, below and right of the given ones, following the links
// between cells. Pieces already in either list are passed over, so a piece that touches two of
// them is added once.
void Board::getNeighborCandies(const List<CandySprite*>& from, List<CandySprite*>& out) {
    for (CandySprite* piece : from) {
        const Cell* cell = piece ? piece->getCell() : nullptr;
        if (!cell) continue;
        const Cell* around[4] = {cell->up, cell->left, cell->down, cell->right};
        for (const Cell* n : around) {
            if (!n || n->isVoid) continue;
            CandySprite* q = pieces[n->row][n->col];
            if (!q || from.contains(q) || out.contains(q)) continue;
            const int type = q->getType();
            // Pieces without a colour are left out, with the colour bomb as the one exception.
            if (q->getColor() == 0 && type != CANDY_FIVE) continue;
            // Time bombs and chocolate are left out even when they have a colour.
            if (type == CANDY_TIMEBOMB || type == CANDY_CHOCO || type == CANDY_CHOCO_TIMEBOMB)
                continue;
            out.append(q);
        }
    }
}
