/*
 * Gives the shared play flags their storage; each starts out false.
 */
#include "scene/GameState.h"

bool GameState::_isPaused = false;
bool GameState::_isEnded = false;
bool GameState::_isBonusTime = false;
