#pragma once
// SkeletonAnimation: a node that poses a skeleton (SkeletonData) and plays
// its animations on tracks.
//
//   auto* hero = SkeletonAnimation::createWithFile("animation/skeleton.json",
//                                                  "animation/skeleton.atlas");
//   hero->setAnimation(0, "start", true);
//
// The skeleton's origin is the node's origin (its content size is zero):
// position the node where the skeleton stands. Every frame the pose starts
// from the setup pose and each track, lowest first, applies its animation at
// its own time, so a later track overrides what it keys and leaves the rest
// to the tracks below. A looping track wraps at its animation's duration; a
// track that does not loop holds its last key. The renderer reads the pose as
// textured quads (getQuads()), one per slot that shows a region.
//
// Time comes from the node's update (scheduled while it runs, paused with
// its subtree); step() advances it directly for tools and tests.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Affine.h"
#include "engine/Node.h"
#include "engine/SkeletonData.h"
#include "engine/SpriteFrame.h"

namespace engine {

// One region to draw: the frame's content box (0..original size, y up)
// mapped into the node's space, tinted (slot colour times attachment colour).
struct SkeletonQuad {
    const SpriteFrame* frame = nullptr;
    Affine transform;
    Color4B color;
    bool additive = false;
};

class SkeletonAnimation : public Node {
public:
    DrawKind getDrawKind() const override { return DrawKind::SKELETON; }
    static constexpr int kMaxTracks = 16;

    // Creation
    // From a skeleton file and its atlas, at a scale (1: the file's own
    // units). Null, with an error naming the file and the place, when either
    // cannot be read.
    static SkeletonAnimation* createWithFile(std::string_view jsonFile, std::string_view atlasFile,
                                             float scale = 1.0f);
    // From data already read (shared with other nodes); null data is refused.
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data,
                                             float scale = 1.0f);

    // Tracks
    // Plays the named animation on a track (0 to kMaxTracks - 1) from its
    // start, replacing what the track played. False, with a warning, for an
    // unknown name or a track out of range: the track keeps what it had.
    bool setAnimation(int track, std::string_view name, bool loop);
    // The track stops applying anything; what it keyed returns to the tracks
    // below or the setup pose. Out of range: nothing happens.
    void clearTrack(int track);
    void clearTracks();
    // The animation a track plays, or null.
    const SkeletonAnimationData* getCurrent(int track) const;
    // The time into the track's animation as applied (wrapped when
    // looping, held at the end when not); 0 for an empty track.
    float getTrackTime(int track) const;
    // Speed of every track (1: real time); negative counts as 0.
    void setTimeScale(float scale) { _timeScale = scale > 0 ? scale : 0; }
    float getTimeScale() const { return _timeScale; }

    // Time
    // Advances every track by dt seconds and poses the skeleton.
    void step(float dt);
    void update(float dt) override { step(dt); }

    // Pose (after the last step or setAnimation)
    // A bone's transform into the node's space; identity for a bad index.
    const Affine& getBoneTransform(int bone) const;
    // A bone's local values now (x, y, rotation, scaleX, scaleY).
    const SkeletonBoneData& getBonePose(int bone) const;
    Color4B getSlotColor(int slot) const;
    // What the renderer draws, in draw order (back to front).
    const std::vector<SkeletonQuad>& getQuads() const { return _quads; }
    const SkeletonData& getData() const { return *_data; }
    float getSkeletonScale() const { return _scale; }

private:
    struct Track {
        const SkeletonAnimationData* animation = nullptr;
        float time = 0;
        bool loop = false;
    };

    bool initWithData(std::shared_ptr<const SkeletonData> data, float scale);
    float appliedTime(const Track& track) const;
    void applyTracks();
    void computeWorld();

    std::shared_ptr<const SkeletonData> _data;
    float _scale = 1.0f;
    float _timeScale = 1.0f;
    Track _tracks[kMaxTracks];
    std::vector<SkeletonBoneData> _pose;  // per bone, local
    std::vector<Affine> _world;           // per bone, into the node's space
    std::vector<float> _slotColors;       // per slot, r g b a
    std::vector<SkeletonQuad> _quads;
};

}  // namespace engine
