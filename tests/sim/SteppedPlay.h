#pragma once
// One fixed game, played through a session whose pictures come at a chosen
// render rate (or from a frame source of the test's): the dumps along the
// way, a stalled picture in the middle. Whatever turns real time into
// steps, the dumps must not change.

#include <sstream>
#include <string>
#include <vector>

#include "SimTool.h"
#include "level/Level.h"
#include "level/LevelManager.h"

namespace simtest {

struct SteppedPlay {
    double interval = 1.0 / 60.0;          // the render interval
    double stall = 0.0;                    // a picture this long after the second move
    simtool::Session::FrameSource source;  // empty: the session's own clock
};

// The greedy bot on level `number` until it ends, with a wait of 3.5 s (the
// hint shows) after the first move; a dump after the start, after each move
// and at the end, then the error text.
inline std::vector<std::string> playStepped(const LevelManager& levels, int number, unsigned seed,
                                            const SteppedPlay& how) {
    std::ostringstream err;
    std::vector<std::string> dumps;
    simtool::Session s(levels, number, seed, static_cast<float>(how.interval), 120.0f, err);
    if (!s.load()) return {"cannot load: " + err.str()};
    if (how.source) s.setFrameSource(how.source);
    s.start();
    dumps.push_back(s.dump());
    const int moves = s.getLevel()->getRemaining();
    for (int i = 0; i <= moves + 5 && !s.isEnded(); ++i) {
        if (!s.botMove()) break;
        if (i == 0) s.wait(3.5f);
        if (i == 1 && how.stall > 0.0) s.stall(how.stall);
        dumps.push_back(s.dump());
    }
    if (!s.isEnded()) s.waitIdle();
    dumps.push_back(s.dump());
    dumps.push_back(err.str());
    return dumps;
}

}  // namespace simtest
