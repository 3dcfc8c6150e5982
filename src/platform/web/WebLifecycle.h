#pragma once
// The page's life as the game's host sees it: the page hidden (another tab,
// the phone's home screen, a locked screen) is the host's background, shown
// again its foreground, and the browser's history back (the phone's back
// gesture or key) is the engine's back key.
//
// Back works through one history entry of our own: it is pushed at start,
// and a back press pops it, reaches the game, and is pushed again, so that
// the page stays open and every press is heard. A page left through the
// browser's own menu simply goes.
//
// The clock: time while hidden is never game time. The first frame after
// the page is shown again counts nothing, whatever the browser says passed.

#include <functional>

namespace platform::web {

class WebLifecycle {
public:
    struct Host {
        std::function<void()> background;
        std::function<void()> foreground;
        std::function<void()> back;
        // Adds the one history entry a back press returns from.
        std::function<void()> pushHistory;
    };

    explicit WebLifecycle(Host host);

    // Page events
    // Starts the life: the history entry is pushed once.
    void start();
    // visibilitychange, and pagehide / pageshow (a page kept in the
    // browser's back-forward cache hides without a visibility change in
    // some browsers). Repeats are ignored: one background per hiding.
    void setHidden(bool hidden);
    // popstate: the history entry was popped.
    void historyBack();

    // Time
    // Seconds of game time for a frame the browser runs at `nowMs` (its
    // clock in milliseconds): the real time since the last frame; 0 for the
    // first frame ever, every frame while hidden and the first frame after
    // being shown.
    double frameSeconds(double nowMs);

    bool hidden() const { return _hidden; }
    int backs() const { return _backs; }

private:
    Host _host;
    bool _started = false;
    bool _hidden = false;
    bool _clockRunning = false;
    double _lastFrameMs = 0.0;
    int _backs = 0;
};

}  // namespace platform::web
