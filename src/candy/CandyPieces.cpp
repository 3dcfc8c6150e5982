/*
 * Builds the one-cell pieces and gives four of them their own answer to a hit or a death. Cake and
 * paper thin out in place by rewriting their kind, and reach the base explode only at the last
 * thickness. Ice cream and the milk bottle add a side effect, then hand over to the base class.
 */
#include "candy/CandyPieces.h"

#include "candy/PieceBoard.h"
#include "level/Level.h"
#include "meta/SoundManager.h"

namespace {
// The caller gets an autoreleased piece and must retain it to keep it; a failed init gives null.
template <typename T>
T* makePiece() {
    T* piece = new T();
    if (!piece->init()) {
        piece->release();
        return nullptr;
    }
    piece->autorelease();
    return piece;
}

// A thickness lost in place: the picture follows and the level counts the
// new kind (a cake layer or a paper sheet is a target of its own).
void reportKind(CandySprite* piece) {
    // A piece without a board, or a board without a level, changes its kind unreported.
    PieceBoard* board = piece->getBoard();
    if (Level* level = board ? board->getLevel() : nullptr)
        level->onCandyAcquired(piece->getKind());
}
}  // namespace

int32_t IcecreamCandySprite::_burstCount = 0;

ColorCandySprite* ColorCandySprite::create() {
    return makePiece<ColorCandySprite>();
}
HVCandySprite* HVCandySprite::create() {
    return makePiece<HVCandySprite>();
}
CrossCandySprite* CrossCandySprite::create() {
    return makePiece<CrossCandySprite>();
}
QuestionCandySprite* QuestionCandySprite::create() {
    return makePiece<QuestionCandySprite>();
}
ChocoCandySprite* ChocoCandySprite::create() {
    return makePiece<ChocoCandySprite>();
}
FiveCandySprite* FiveCandySprite::create() {
    return makePiece<FiveCandySprite>();
}
CakeCandySprite* CakeCandySprite::create() {
    return makePiece<CakeCandySprite>();
}
IcecreamCandySprite* IcecreamCandySprite::create() {
    return makePiece<IcecreamCandySprite>();
}
MilkbottleCandySprite* MilkbottleCandySprite::create() {
    return makePiece<MilkbottleCandySprite>();
}
IronstarCandySprite* IronstarCandySprite::create() {
    return makePiece<IronstarCandySprite>();
}
DropCandySprite* DropCandySprite::create() {
    return makePiece<DropCandySprite>();
}
PaperCandySprite* PaperCandySprite::create() {
    return makePiece<PaperCandySprite>();
}
MilkCandySprite* MilkCandySprite::create() {
    return makePiece<MilkCandySprite>();
}

// A hit on CANDY_CAKE_3 leaves CANDY_CAKE_2 and returns false; a dying cake ignores hits unless it
// is already at CANDY_CAKE_1, where the base decides.
bool CakeCandySprite::explode(ExplosionReason reason, int explosionId, int score) {
    const int type = _kind.type;
    if (type == CANDY_CAKE_1) return CandySprite::explode(reason, explosionId, score);
    if (type < CANDY_CAKE_2 || type > CANDY_CAKE_5 || _dying) return false;
    // The kind changes first, because reportKind passes on whatever the piece holds by then.
    _kind.type = static_cast<int8_t>(type - 1);
    updateImage();
    reportKind(this);
    return false;
}

// Counted before the base call and only while not yet dying, so a repeated call on a dying piece
// adds nothing.
void IcecreamCandySprite::explodeSelf(bool silent, int score) {
    if (!_dying) ++_burstCount;
    CandySprite::explodeSelf(silent, score);
}

void MilkbottleCandySprite::playExplosionAnimation(Callback done) {
    // The bottle spills: its cell gets a milk layer unless one lies there.
    if (_board && _cell) _board->addNewFixed(*_cell, CandyKind(CANDY_MILK, 0), false);
    // Reached with or without a cell, so `done` is handed on either way.
    playBaseExplosionAnimation(std::move(done));
}

// The dying test precedes the sound, so a sheet already going stays silent.
bool PaperCandySprite::explode(ExplosionReason reason, int explosionId, int score) {
    if (_dying) return false;
    SoundManager::playEffectSound(SoundManager::SE_JELLY);
    if (_kind.type == CANDY_PAPER_1) return CandySprite::explode(reason, explosionId, score);
    if (_kind.type != CANDY_PAPER_2) return false;
    _kind.type = CANDY_PAPER_1;
    updateImage();
    reportKind(this);
    return false;
}
