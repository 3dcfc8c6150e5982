#include "engine/TimelinePlayer.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

TimelinePlayer::TimelinePlayer(std::shared_ptr<const TimelineData> data) : _data(std::move(data)) {
    if (!_data) _data = std::make_shared<const TimelineData>();
    _end = _data->duration;
}

int TimelinePlayer::clampFrame(int frame) const {
    return std::clamp(frame, 0, _data->duration);
}

void TimelinePlayer::show(int frame) {
    if (frame != _current) ++_changes;
    _current = frame;
}

void TimelinePlayer::start(int startFrame, int endFrame, bool loop, std::string animation) {
    ++_generation;
    _start = clampFrame(startFrame);
    _end = std::max(_start, clampFrame(endFrame));
    _loop = loop;
    _playing = true;
    _paused = false;
    _time = 0.0f;
    _animation = std::move(animation);
    ++_changes;  // a restart shows its first frame again, even the same one
    _current = _start;
    _pendingEnter = true;
}

void TimelinePlayer::gotoFrameAndPlay(int startFrame, bool loop) {
    start(startFrame, _data->duration, loop, {});
}

void TimelinePlayer::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    start(startFrame, endFrame < 0 ? _data->duration : endFrame, loop, {});
}

bool TimelinePlayer::play(std::string_view animationName, bool loop) {
    const TimelineAnimation* animation = _data->findAnimation(animationName);
    if (!animation) {
        logWarning("timeline: no animation named \"%.*s\"", static_cast<int>(animationName.size()),
                   animationName.data());
        return false;
    }
    start(animation->startFrame, animation->endFrame, loop, animation->name);
    return true;
}

void TimelinePlayer::gotoFrameAndPause(int frame) {
    ++_generation;
    _playing = false;
    _pendingEnter = false;
    _time = 0.0f;
    _animation.clear();
    ++_changes;
    _current = clampFrame(frame);
}

void TimelinePlayer::setAnimationEndCallFunc(std::string_view animationName, Callback callback) {
    if (callback) {
        _animationEnd[std::string(animationName)] = std::move(callback);
    } else {
        _animationEnd.erase(std::string(animationName));
    }
}

void TimelinePlayer::clearCallbacks() {
    _lastFrame = nullptr;
    _frameEvent = nullptr;
    _animationEnd.clear();
}

bool TimelinePlayer::enter(int frame) {
    show(frame);
    const unsigned generation = _generation;
    // Copies: a call-back may replace the very function that is running.
    if (_frameEvent) {
        const auto& events = _data->events;
        auto it = std::lower_bound(events.begin(), events.end(), frame,
                                   [](const TimelineEvent& e, int f) { return e.frame < f; });
        for (; it != events.end() && it->frame == frame; ++it) {
            EventCallback callback = _frameEvent;
            callback(*it);
            if (_generation != generation) return false;
        }
    }
    if (frame != _end) return true;
    if (!_loop) _playing = false;  // stopped before the call-backs, so they see it
    if (_lastFrame) {
        Callback callback = _lastFrame;
        callback();
        if (_generation != generation) return false;
    }
    if (!_animation.empty()) {
        auto found = _animationEnd.find(_animation);
        if (found != _animationEnd.end()) {
            Callback callback = found->second;
            callback();
            if (_generation != generation) return false;
        }
    }
    return true;
}

void TimelinePlayer::step(float dt) {
    if (!_playing || _paused) return;
    if (_pendingEnter) {
        _pendingEnter = false;
        if (!enter(_current) || !_playing) return;
        // A one-frame loop has just shown its frame for this step; entering
        // it again now would run its call-backs twice in one step.
        if (_start == _end) return;
    }
    if (!(dt > 0.0f)) return;  // also NaN
    _time += dt * _speed * static_cast<float>(_data->frameRate);
    const int range = _end - _start + 1;
    const int limit = 2 * range;
    int advanced = 0;
    // A step of exactly one frame (1/60 s at 60 frames a second) must
    // advance one frame even when the float product falls a hair short.
    constexpr float kOneFrame = 1.0f - 1e-4f;
    while (_time >= kOneFrame && _playing) {
        if (advanced++ >= limit) {
            _time = 0.0f;  // the rest of a huge step is dropped
            break;
        }
        _time -= 1.0f;
        int next = _current >= _end ? _start : _current + 1;
        if (!enter(next)) return;
    }
    if (!_playing) _time = 0.0f;
}

}  // namespace engine
