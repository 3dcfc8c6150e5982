#pragma once
// GameState: the class-wide flags through which the play scene and the
// board's turn cycle coordinate. All false at program start; tests that
// touch them call reset() first.

class GameState {
public:
    // The level is paused: the board takes no touches and its per-frame
    // cycle does nothing.
    static bool _isPaused;
    // The level is over (won or lost); only bonus time still runs.
    static bool _isEnded;
    // The bonus-time finale is running.
    static bool _isBonusTime;

    // Back to the program-start values.
    static void reset() {
        _isPaused = false;
        _isEnded = false;
        _isBonusTime = false;
    }
};
