#pragma once
// GameSession: the per-level state that lives in class-wide statics, reset
// in one place. The statics keep their own homes and names (the play
// flags of GameState, the ice-cream burst count, the finale's last-step
// flag, the board flourish's blur state, the explosion ids); what they
// share is that a level starts with all of them at their program-start
// values, or a second level in one run would not play like the first.
//
// The play scene calls reset() when it is built; tests and tools call it
// before each game they set up by hand.

class GameSession {
public:
    // Every per-level static back to its program-start value. Safe at any
    // time; a board still alive mid-flourish keeps the blur it has shown
    // but blurs no piece added later.
    static void reset();
};
