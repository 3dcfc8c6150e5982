#pragma once
// The application's life cycle, and a headless runner that drives it.
//
// The game derives from Application and answers the three moments of its
// life: launched (build the first scene), sent to the background (stop the
// loop, pause sound, save) and brought back to the foreground. A platform
// (the desktop window, the phone) or the HeadlessRunner calls launch(),
// enterBackground() and enterForeground(); each moment reaches the game once
// per change (a second background call while in the background does
// nothing).

#include <cstdint>
#include <functional>

#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/Input.h"

namespace engine {

class Node;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or null (there is at most one at a time).
    static Application* getInstance();

    // What the game does at each moment.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Driving. launch() runs the game's launch once; false when the game
    // refused to start (or already launched).
    bool launch();
    void enterBackground();
    void enterForeground();
    bool isLaunched() const { return _launched; }
    bool isInBackground() const { return _background; }

private:
    bool _launched = false;
    bool _background = false;
};

// Runs the engine without a window: steps of exactly 1/60 s (the game's only
// step, FixedStepClock::STEP), and touches and keys given in design
// coordinates. Tests and tools use it in place of a platform.
// The runner sets the frame size (the screen in pixels) and, unless the game
// sets its own, the 720 x 1280 design canvas stretched over it.
class HeadlessRunner {
public:
    explicit HeadlessRunner(Application* app = nullptr, Size frameSize = {720, 1280});

    // Launches the application (when one was given); false when it refused.
    bool launch();

    // Time: frames are game steps.
    void step(int frames = 1);
    // Whole frames covering `seconds` (rounded to the nearest frame).
    void runFor(float seconds);
    // Steps until `done` says yes; false when maxFrames passed first.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    float getStep() const { return _step; }
    uint64_t getFrameCount() const { return _frames; }

    // Touches at design coordinates; each returns whether a listener took it.
    bool touchDown(Vec2 at);
    bool touchMove(Vec2 to);
    bool touchUp(Vec2 at);
    bool touchCancel(Vec2 at);
    // Down and up at one point with one frame between.
    void tap(Vec2 at);
    // Taps the world centre of a node's box; false (nothing sent) for null or
    // a node that is not on the running screen.
    bool tapNode(const Node* node);
    // Down at `from`, `moves` moves one frame apart to `to`, up at `to`.
    void drag(Vec2 from, Vec2 to, int moves);
    // The same in frame pixels (y down), through the view's mapping.
    bool touchInFrame(TouchPhase phase, Vec2 framePoint);

    // Keys; the release is what the game's back handling hears.
    bool keyDown(KeyCode key);
    bool keyUp(KeyCode key);
    void pressKey(KeyCode key);

    // Life cycle
    void enterBackground();
    void enterForeground();

private:
    Application* _app;
    float _step;
    uint64_t _frames = 0;
};

}  // namespace engine
