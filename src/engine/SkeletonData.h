#pragma once
// SkeletonData: what a skeleton file says, read once and shared by every
// SkeletonAnimation made from it (docs/skeleton-format.md).
//
//   bones       a tree, each bone placed in its parent's space by its setup
//               pose (x, y, rotation in degrees counter-clockwise, scale);
//               a parent is always listed before its children
//   slots       the draw order, back to front: each shows one region
//               attachment of one bone, tinted by the slot's colour
//   animations  key-framed timelines of bones (rotate, translate, scale)
//               and slots (colour), with linear, stepped or cubic bezier
//               easing from each key to the next
//
// Reading refuses a bad file whole (nothing half-read is handed out) with
// one line naming the file and the place in it ("bones[3].parent: ...").

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Affine.h"
#include "engine/Geometry.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SkeletonAtlas;

// Model
struct SkeletonBoneData {
    std::string name;
    int parent = -1;  // index of a bone before this one; -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A picture fixed to a bone: its box is width x height units centred at
// (x, y) of the bone, turned by rotation and scaled.
struct SkeletonAttachmentData {
    std::string name;
    SpriteFramePtr frame;
    Color4B color;
    // The frame's content box (0..original size, y up) to the bone's space.
    Affine toBone;
};

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    Color4B color;
    int attachment = -1;  // index into attachments; -1 shows nothing
    bool additive = false;
};

struct SkeletonCurve {
    enum Kind : std::uint8_t { LINEAR, STEPPED, BEZIER };
    Kind kind = LINEAR;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The eased fraction of a segment for a fraction p of its time (0..1).
    float apply(float p) const;
};

struct SkeletonKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};  // angle; x, y; or r, g, b, a (0..1)
    SkeletonCurve curve;            // from this key to the next
};

struct SkeletonTimeline {
    enum Kind : std::uint8_t { ROTATE, TRANSLATE, SCALE, COLOR };
    Kind kind = ROTATE;
    int target = 0;  // a bone, or a slot for COLOR
    std::vector<SkeletonKey> keys;
    // The value at time t: the first key's before it, the last key's after.
    void valueAt(float t, float out[4]) const;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0;  // the time of its last key
    std::vector<SkeletonTimeline> timelines;
};

class SkeletonData {
public:
    // Caps that only a damaged or hostile file reaches.
    static constexpr int kMaxBones = 1000;
    static constexpr int kMaxSlots = 1000;
    static constexpr int kMaxAttachments = 4000;
    static constexpr int kMaxAnimations = 1000;
    static constexpr int kMaxKeys = 200000;  // in all timelines of the file together

    // Reading
    // Parses skeleton JSON whose attachments name regions of `atlas`; file
    // is its name in messages. Null, with `problem` set, when refused.
    static std::shared_ptr<const SkeletonData> parse(std::string_view json, std::string_view file,
                                                     const SkeletonAtlas& atlas,
                                                     std::string& problem);
    // Reads both resources through the file service (capped by kind).
    static std::shared_ptr<const SkeletonData> load(std::string_view jsonFile,
                                                    std::string_view atlasFile,
                                                    std::string& problem);

    // Lookup: an index, or -1 / null when there is none of that name.
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const SkeletonAnimationData* findAnimation(std::string_view name) const;

    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots;
    std::vector<SkeletonAttachmentData> attachments;
    std::vector<SkeletonAnimationData> animations;
    // Keeps the regions' pages named while the data lives.
    std::shared_ptr<const SkeletonAtlas> atlas;
};

}  // namespace engine
