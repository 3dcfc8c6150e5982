/*
 * Clears static state left by a previous game: three owners run their own reset, two fields are
 * written directly.
 */
#include "board/GameSession.h"

#include "board/Board.h"
#include "board/CandyList.h"
#include "candy/BoardEffects.h"
#include "candy/CandyPieces.h"
#include "scene/GameState.h"

void GameSession::reset() {
    GameState::reset();
    IcecreamCandySprite::_burstCount = 0;
    Board::_lastStepConverted = false;
    BoardEffects::resetEffectsState();
    CandyList::resetIds();
}
