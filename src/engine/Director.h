#pragma once
// The Director runs the frame loop and the scene stack and owns the
// scheduler, the action manager, the event dispatcher and the view.
//
// One frame (mainLoop): unless paused, the scheduler runs with dt (actions,
// updates, call-backs); then a pending scene change happens; then the
// deferred-release pool is drained. A stopped loop (background) does nothing.
//
// Scene stack: runWithScene starts the first scene at once (its nodes run
// from the first frame); replaceScene swaps the top; pushScene covers the top
// (which leaves the screen but stays alive, its actions waiting); popScene
// drops the top and shows the one below again. Those three take effect at
// the end of the current frame's update, so a scene can change the scene
// from inside its own call-backs; the last request of a frame wins.
// A replaced or popped scene is cleaned up (actions and schedules stopped);
// a covered one is not.

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/View.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();
    // The Director if one exists, else null (never creates one).
    static Director* peekInstance();
    // Ends every scene, drops every action, schedule and listener, drains
    // the release pool and destroys the Director. Tests call it between cases.
    // Refused (logged) from inside a frame, as is a nested mainLoop().
    static void resetInstance();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // View and sizes
    View& getView() { return _view; }
    // Design units; with the stretch policy both equal the design size.
    Size getWinSize() const { return _view.getDesignResolutionSize(); }
    Size getVisibleSize() const { return _view.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return _view.getVisibleOrigin(); }

    // Frame interval
    // Seconds between frames (1/60 by default); non-positive is refused.
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return _animationInterval; }
    float getDeltaTime() const { return _deltaTime; }
    uint64_t getTotalFrames() const { return _totalFrames; }
    // Game time run so far (the sum of the frames' dt while not paused).
    double getGameTime() const { return _gameTime; }

    // Waking up. A platform loop with nothing moving may sleep, but only
    // until the game next needs a frame. Code with timers of its own (a
    // hint after 3 s of quiet, a countdown) asks for a frame `seconds` of
    // game time from now; the earliest request wins and is forgotten once
    // its time is reached. Negative and NaN count as now.
    void requestWakeUp(float seconds);
    // Game time until the earliest of the wake-up requests and the
    // scheduler's keyed call-backs; negative when nothing is waiting (the
    // loop may sleep until input), as while the Director is paused or
    // stopped: no timer of it will fire then.
    double getTimeUntilWakeUp() const;

    // Scenes. Null is refused with a logged line; popScene on the last scene
    // ends the loop (isEnded() becomes true).
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    // The scene on screen (a transition while one plays).
    Scene* getRunningScene() const { return _runningScene; }
    size_t getSceneCount() const { return _stack.size(); }
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }

    // The loop
    void mainLoop(float dt);
    void mainLoop() { mainLoop(_animationInterval); }
    // Paused: time stands still (no actions, updates or call-backs) but
    // scene changes and the release pool still work.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Stopped: mainLoop does nothing at all (the app is in the background).
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    // Asks the loop to end; the platform closes the app.
    void end() { _ended = true; }
    bool isEnded() const { return _ended; }

private:
    friend class TransitionScene;
    Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();
    void setNextScene();
    void finishTransition(Scene* inScene);

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    View _view;
    std::vector<Scene*> _stack;      // retained
    Scene* _runningScene = nullptr;  // retained
    Scene* _nextScene = nullptr;     // plain: it is on the stack
    bool _sendCleanupToScene = false;
    bool _nextFromTransition = false;
    float _animationInterval = 1.0f / 60.0f;
    float _deltaTime = 0.0f;
    uint64_t _totalFrames = 0;
    double _gameTime = 0.0;
    double _wakeAt = -1.0;  // game time of the earliest wake-up request; < 0: none
    bool _paused = false;
    bool _inLoop = false;
    bool _animating = true;
    bool _ended = false;
};

}  // namespace engine
