#pragma once
// Time bombs: coloured candies carrying a countdown of turns, shown on the
// bomb as two digits. The turn cycle counts every bomb down once a turn; a
// bomb that reaches 0 loses the level. A bomb destroyed before is harmless.

#include "candy/CandyPieces.h"

// 6 CANDY_TIMEBOMB.
class TimebombCandySprite : public ColorCandySprite {
public:
    static TimebombCandySprite* create();

    // Builds the bomb scene (through updateImage), finds its "txt_timer"
    // label and starts at the kind's extra, or 1 when extra is 0 or less.
    bool initWithKind(CandyKind kind, PieceBoard* board) override;

    // Countdown
    virtual int getTime() const { return _time; }
    // The label shows t as "%02d".
    virtual void setTime(int t);
    // One turn less; true while the time is not 0.
    virtual bool decTime();
    virtual bool isTimeOver() const { return _time <= 0; }

    // The label the bomb scene holds, or null when the scene file is missing.
    engine::Node* getTimerLabel() const { return _timerLabel; }

protected:
    void showTime();

    int _time = 0;
    engine::Node* _timerLabel = nullptr;  // not owned: a child of the bomb scene
};

// 10 CANDY_CHOCO_TIMEBOMB: a bomb under a chocolate coat. It counts down
// while coated; it neither moves nor hits its neighbours.
class ChocoTimebombCandySprite : public TimebombCandySprite {
public:
    static ChocoTimebombCandySprite* create();
    bool isMovable() const override { return false; }
    bool isEffectiveToNeighbors() const override { return false; }
};
