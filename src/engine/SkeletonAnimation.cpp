/*
 * Turns shared, read-only skeleton data into local bone values, slot colours, bone transforms and
 * a list of tinted quads. Initialisation, setAnimation(), the clear calls and step() all end in
 * applyTracks(), which rebuilds the pose and colours from the setup values and then has
 * computeWorld() derive transforms and quads from them. The getters only read these buffers, so
 * they show the state of the last such call. The buffers are sized once from the data, and bone,
 * slot and timeline indices are used on them directly.
 */
#include "engine/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// The first pair is the bone's x axis after scaling and turning, the second its y axis. With
// rotation 90, scaleX 2 and scaleY 1 they come to about (0, 2) and (-1, 0).
Affine placement(const SkeletonBoneData& b) {
    float c = std::cos(b.rotation * kDegrees), s = std::sin(b.rotation * kDegrees);
    return {c * b.scaleX, s * b.scaleX, -s * b.scaleY, c * b.scaleY, b.x, b.y};
}

// Clamps first, because a value outside 0 to 1 would wrap in the cast. Rounding brings an unkeyed
// setup colour back to the same byte after its trip through c / 255; 0.5 gives 128.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The product is computed as int, so 255 * 255 does not overflow. 255 leaves the other factor
// unchanged; other results round down, as 128 * 128 / 255 gives 64.
std::uint8_t mul(std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(a * b / 255);
}

}  // namespace

// Creation

SkeletonAnimation* SkeletonAnimation::createWithFile(std::string_view jsonFile,
                                                     std::string_view atlasFile, float scale) {
    std::string problem;
    std::shared_ptr<const SkeletonData> data = SkeletonData::load(jsonFile, atlasFile, problem);
    if (!data) {
        logError("skeleton: %s", problem.c_str());
        return nullptr;
    }
    return createWithData(std::move(data), scale);
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data,
                                                     float scale) {
    if (!data) {
        logError("skeleton: no skeleton data");
        return nullptr;
    }
    // A node that fails to initialise is released here; one that succeeds is autoreleased, so the
    // caller does not release it.
    auto* node = new SkeletonAnimation();
    if (!node->initWithData(std::move(data), scale)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data, float scale) {
    if (!init()) return false;
    // A NaN or infinite scale would spread from the root into every bone transform.
    if (!std::isfinite(scale)) scale = 1.0f;
    _data = std::move(data);
    _scale = scale;
    // The sizes must be set before applyTracks(), which writes by index and never grows these
    // three.
    _pose.resize(_data->bones.size());
    _world.resize(_data->bones.size());
    _slotColors.resize(_data->slots.size() * 4);
    // A slot yields at most one quad, so refilling the list does not reallocate.
    _quads.reserve(_data->slots.size());
    // With no track set this produces the setup pose, so there are quads before the first update.
    applyTracks();
    scheduleUpdate();
    return true;
}

// Tracks

bool SkeletonAnimation::setAnimation(int track, std::string_view name, bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        logWarning("skeleton: track %d is not 0 to %d", track, kMaxTracks - 1);
        return false;
    }
    const SkeletonAnimationData* animation = _data->findAnimation(name);
    if (!animation) {
        logWarning("skeleton: no animation \"%.*s\"", static_cast<int>(name.size()), name.data());
        return false;
    }
    // Time restarts at 0 even when the track already plays this animation, and the pose changes at
    // once rather than at the next step.
    _tracks[track] = Track{animation, 0.0f, loop};
    applyTracks();
    return true;
}

void SkeletonAnimation::clearTrack(int track) {
    if (track < 0 || track >= kMaxTracks) return;
    _tracks[track] = Track{};
    applyTracks();
}

void SkeletonAnimation::clearTracks() {
    for (Track& t : _tracks)
        t = Track{};
    applyTracks();
}

const SkeletonAnimationData* SkeletonAnimation::getCurrent(int track) const {
    return track >= 0 && track < kMaxTracks ? _tracks[track].animation : nullptr;
}

float SkeletonAnimation::getTrackTime(int track) const {
    if (track < 0 || track >= kMaxTracks || !_tracks[track].animation) return 0.0f;
    return appliedTime(_tracks[track]);
}

// The track must have an animation; callers check. A duration of 0 returns early, since fmod by 0
// gives NaN.
float SkeletonAnimation::appliedTime(const Track& track) const {
    float duration = track.animation->duration;
    if (duration <= 0) return 0.0f;
    if (!track.loop) return std::min(track.time, duration);
    return std::fmod(track.time, duration);
}

// Time

void SkeletonAnimation::step(float dt) {
    // Time accumulates, so a single NaN would stay in the track for good. A refused dt still
    // rebuilds the pose.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    for (Track& t : _tracks) {
        if (!t.animation) continue;
        t.time += dt * _timeScale;
        // Keep the running time small, so a long run does not lose the
        // precision of its steps.
        float duration = t.animation->duration;
        // With duration 2, time 1.9 and an advance of 0.3, a looping track goes to 0.2 and any
        // other stops at 2.
        if (duration > 0 && t.time >= duration)
            t.time = t.loop ? std::fmod(t.time, duration) : duration;
    }
    applyTracks();
}

// Pose

void SkeletonAnimation::applyTracks() {
    const SkeletonData& data = *_data;
    std::copy(data.bones.begin(), data.bones.end(), _pose.begin());
    for (size_t i = 0; i < data.slots.size(); ++i) {
        const Color4B& c = data.slots[i].color;
        float* out = &_slotColors[i * 4];
        out[0] = c.r / 255.0f, out[1] = c.g / 255.0f, out[2] = c.b / 255.0f, out[3] = c.a / 255.0f;
    }
    float value[4];
    for (const Track& track : _tracks) {
        if (!track.animation) continue;
        float t = appliedTime(track);
        for (const SkeletonTimeline& timeline : track.animation->timelines) {
            timeline.valueAt(t, value);
            // A colour's target is a slot index, while the other kinds target a bone, so this must
            // come before the bone lookup. The colour replaces the setup colour instead of
            // combining with it.
            if (timeline.kind == SkeletonTimeline::COLOR) {
                std::copy(value, value + 4, &_slotColors[timeline.target * 4]);
                continue;
            }
            // Keyed values are relative to the setup pose: angles and
            // offsets add to it, scales multiply it.
            const SkeletonBoneData& setup = data.bones[timeline.target];
            SkeletonBoneData& pose = _pose[timeline.target];
            switch (timeline.kind) {
                case SkeletonTimeline::ROTATE:
                    // Adds to the setup value, not to the pose so far, so a higher track replaces
                    // a lower one: setup 10, track 0 keying 20 and track 1 keying 5 end at 15, not
                    // 35.
                    pose.rotation = setup.rotation + value[0];
                    break;
                case SkeletonTimeline::TRANSLATE:
                    pose.x = setup.x + value[0];
                    pose.y = setup.y + value[1];
                    break;
                case SkeletonTimeline::SCALE:
                    pose.scaleX = setup.scaleX * value[0];
                    pose.scaleY = setup.scaleY * value[1];
                    break;
                case SkeletonTimeline::COLOR:
                    break;
            }
        }
    }
    computeWorld();
}

void SkeletonAnimation::computeWorld() {
    const SkeletonData& data = *_data;
    // Only parentless bones take the scale from here; the rest inherit it through their parents.
    // At scale 0.5 a root bone at x 10 lands at 5.
    const Affine root{_scale, 0, 0, _scale, 0, 0};
    for (size_t i = 0; i < _pose.size(); ++i) {
        int parent = data.bones[i].parent;
        // Parents come first in the file, so theirs is already done.
        _world[i] = (parent < 0 ? root : _world[parent]) * placement(_pose[i]);
    }
    _quads.clear();
    for (size_t i = 0; i < data.slots.size(); ++i) {
        const SkeletonSlotData& slot = data.slots[i];
        if (slot.attachment < 0) continue;
        const SkeletonAttachmentData& a = data.attachments[slot.attachment];
        const float* c = &_slotColors[i * 4];
        SkeletonQuad quad;
        // A plain pointer: the frame is kept alive by the data this node holds.
        quad.frame = a.frame.get();
        quad.transform = _world[slot.bone] * a.toBone;
        quad.color = {mul(byte(c[0]), a.color.r), mul(byte(c[1]), a.color.g),
                      mul(byte(c[2]), a.color.b), mul(byte(c[3]), a.color.a)};
        quad.additive = slot.additive;
        // Invisible slots cost the renderer nothing. Rounding down can also cause this: slot alpha
        // 1 with attachment alpha 128 gives 0.
        if (quad.color.a > 0) _quads.push_back(quad);
    }
}

// The reference is to the live entry, so its value changes with the next pose; copy it to keep it.
const Affine& SkeletonAnimation::getBoneTransform(int bone) const {
    static const Affine kIdentity;
    if (bone < 0 || bone >= static_cast<int>(_world.size())) return kIdentity;
    return _world[bone];
}

const SkeletonBoneData& SkeletonAnimation::getBonePose(int bone) const {
    static const SkeletonBoneData kNone;
    if (bone < 0 || bone >= static_cast<int>(_pose.size())) return kNone;
    return _pose[bone];
}

Color4B SkeletonAnimation::getSlotColor(int slot) const {
    // Gives the slot's own colour, without the attachment tint that the quads include.
    if (slot < 0 || slot >= static_cast<int>(_data->slots.size())) return {};
    const float* c = &_slotColors[slot * 4];
    return {byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])};
}

}  // namespace engine
