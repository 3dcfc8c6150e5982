#pragma once
// The clock of a scene file's timeline: which frame is showing, which range
// is playing, looping, and the call-backs at frames. It knows no nodes; the
// Timeline action owns one, steps it every frame and applies the tracks'
// values at currentFrame() to the built tree.
//
// Frames are whole. Playing a range shows its first frame at once and then
// one frame per 1/frameRate seconds; when the range's last frame has been
// shown, the call-backs run (frame events, then the last-frame call-back,
// then the named animation's end call-back) and the player either wraps to
// the first frame (looping) or stops there.
//
// Call-backs run inside step() and may call play(), gotoFrameAndPause() and
// the other controls of this player; the step then ends at once. They must
// not destroy the player (the Timeline action keeps itself alive meanwhile).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/Function.h"
#include "engine/TimelineData.h"

namespace engine {

class TimelinePlayer {
public:
    using Callback = engine::Callback;
    using EventCallback = Function<void(const TimelineEvent&)>;

    // The data is shared with the loaded document and must not be null.
    explicit TimelinePlayer(std::shared_ptr<const TimelineData> data);

    const TimelineData& data() const { return *_data; }

    // Playing
    // Plays frames start..end of the whole timeline (end -1: its last frame).
    // Frames are clamped to the timeline; end before start plays start only.
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // Plays a named animation from its first frame. False (a warning naming
    // the animation, nothing changes) when the timeline has no such name.
    bool play(std::string_view animationName, bool loop);
    // Shows one frame and stops there; no call-backs.
    void gotoFrameAndPause(int frame);
    // Stops and resumes time without changing the frame or the range.
    void pause() { _paused = true; }
    void resume() { _paused = false; }
    // A multiplier on time (negative counts as 0).
    void setTimeSpeed(float speed) { _speed = speed > 0.0f ? speed : 0.0f; }
    float getTimeSpeed() const { return _speed; }

    // State
    // Running a range and not paused, and not stopped at its end.
    bool isPlaying() const { return _playing && !_paused; }
    bool isLooping() const { return _loop; }
    int getCurrentFrame() const { return _current; }
    int getStartFrame() const { return _start; }
    int getEndFrame() const { return _end; }
    int getDuration() const { return _data->duration; }
    // The animation being played by name, empty for a plain frame range.
    const std::string& getCurrentAnimationName() const { return _animation; }
    // Counts every change of the showing frame, so a caller can tell that
    // values need applying again.
    unsigned getFrameChangeCount() const { return _changes; }

    // Call-backs (an empty function removes one)
    // After the last frame of the playing range has been shown.
    void setLastFrameCallFunc(Callback callback) { _lastFrame = std::move(callback); }
    // After the last frame of the named animation when it is played by name.
    void setAnimationEndCallFunc(std::string_view animationName, Callback callback);
    // For every frame event of a frame that is shown while playing.
    void setFrameEventCallFunc(EventCallback callback) { _frameEvent = std::move(callback); }
    void clearCallbacks();

    // Time
    // Advances by dt seconds. At most two passes over the playing range are
    // made per call, so a huge step can never hang a looping player.
    void step(float dt);

private:
    void start(int startFrame, int endFrame, bool loop, std::string animation);
    // Shows a frame while playing and runs its call-backs; false when a
    // call-back took control of the player.
    bool enter(int frame);
    void show(int frame);
    int clampFrame(int frame) const;

    std::shared_ptr<const TimelineData> _data;
    int _start = 0;
    int _end = 0;
    int _current = 0;
    float _time = 0.0f;  // frames accumulated towards the next one
    float _speed = 1.0f;
    bool _loop = false;
    bool _playing = false;
    bool _paused = false;
    bool _pendingEnter = false;  // the first frame's call-backs are still due
    unsigned _changes = 0;
    unsigned _generation = 0;  // bumped by every control call
    std::string _animation;
    Callback _lastFrame;
    EventCallback _frameEvent;
    std::unordered_map<std::string, Callback> _animationEnd;
};

}  // namespace engine
