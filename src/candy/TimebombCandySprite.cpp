#include "candy/TimebombCandySprite.h"

#include <cstdio>

#include "candy/CandyArt.h"

namespace {
template <typename T>
T* makeBomb() {
    T* piece = new T();
    if (!piece->init()) {
        piece->release();
        return nullptr;
    }
    piece->autorelease();
    return piece;
}
}  // namespace

TimebombCandySprite* TimebombCandySprite::create() {
    return makeBomb<TimebombCandySprite>();
}
ChocoTimebombCandySprite* ChocoTimebombCandySprite::create() {
    return makeBomb<ChocoTimebombCandySprite>();
}

bool TimebombCandySprite::initWithKind(CandyKind kind, PieceBoard* board) {
    _timerLabel = nullptr;
    CandySprite::initWithKind(kind, board);
    // updateImage rebuilt the bomb scene as the first child; its label may be
    // missing when the scene file is (then the count is kept but not shown).
    if (!getChildren().empty()) {
        _timerLabel = candyart::findLabel(getChildren().front(), "txt_timer");
    }
    setTime(kind.extra > 0 ? kind.extra : 1);
    return true;
}

void TimebombCandySprite::setTime(int t) {
    _time = t;
    showTime();
}

bool TimebombCandySprite::decTime() {
    --_time;
    showTime();
    return _time != 0;
}

void TimebombCandySprite::showTime() {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", _time);
    candyart::setLabelText(_timerLabel, text);
}
