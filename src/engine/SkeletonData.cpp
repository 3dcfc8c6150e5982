/*
 * Turns skeleton JSON into a SkeletonData and evaluates its key-framed timelines.
 * SkeletonData::parse and load both go through readSkeleton, which parses the text and lets a
 * Reader walk it. The Reader takes bones, slots, skins and animations in that order, because each
 * later part looks up names stored by an earlier one, and the first failure sets one message and
 * stops the walk. Names become indices into the data's vectors on the way, so the order of those
 * vectors is part of the result. At playback SkeletonTimeline::valueAt finds the segment around a
 * time and SkeletonCurve::apply eases the fraction within it.
 */
#include "engine/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/FileService.h"
#include "engine/SkeletonAtlas.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

namespace engine {

namespace {

using Json = rapidjson::Value;

constexpr float kDegrees = 3.14159265358979323846f / 180.0f;
// Ranges past any real skeleton: they keep every sum and product finite.
constexpr float kMaxUnits = 100000.0f;
// One hundred full turns either way.
constexpr float kMaxAngle = 36000.0f;
constexpr float kMaxScale = 1000.0f;
constexpr float kMaxTime = 3600.0f;

// Bone or attachment placement: T(x, y) R(rotation) S(scaleX, scaleY).
Affine placement(float x, float y, float rotation, float scaleX, float scaleY) {
    // The result lists the images of the x and y axes, then the offset. A rotation of 90 with
    // scaleX 2 and scaleY 1 gives about {0, 2, -1, 0, x, y}: the x axis points up at double
    // length.
    float c = std::cos(rotation * kDegrees), s = std::sin(rotation * kDegrees);
    return {c * scaleX, s * scaleX, -s * scaleY, c * scaleY, x, y};
}

// "rrggbbaa" or "rrggbb".
bool parseColour(std::string_view hex, float out[4]) {
    if (hex.size() != 8 && hex.size() != 6) return false;
    // Alpha is set first, so six digits leave it opaque; with eight digits the last pass of the
    // loop overwrites it.
    out[3] = 1.0f;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = hex[k];
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            // Two hex digits make one channel: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255,
            // about 0.502. On a bad digit the channels before it have already been written, so
            // callers must drop `out` when this returns false.
            v = v * 16 + d;
        }
        out[i / 2] = v / 255.0f;
    }
    return true;
}

// Rounding to nearest makes this the inverse of parseColour: 128 / 255 comes back as 128, where
// plain truncation could land on 127. The clamp keeps the value within a byte before the cast.
Color4B toColour(const float c[4]) {
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {byte(c[0]), byte(c[1]), byte(c[2]), byte(c[3])};
}

// Walks the document; the first problem ends the reading.
class Reader {
public:
    Reader(std::string_view file, const SkeletonAtlas& atlas, SkeletonData& out)
        : _file(file), _atlas(atlas), _out(out) {}

    const std::string& problem() const { return _problem; }

    bool read(const Json& root) {
        if (!root.IsObject()) return fail("", "the file is not a JSON object");
        // The && chain stops at the first part that fails, so the message of that failure is the
        // one kept. The order matters: slots need the bones, skins need the slots, and animations
        // need both.
        return readBones(root) && readSlots(root) && readSkins(root) && readAnimations(root);
    }

private:
    // Returns false in every case so that a caller can write `return fail(...)`. The place is a
    // path into the document, giving messages such as "hero.json: bones[3].x: not a number"; an
    // empty place is left out together with its colon.
    bool fail(const std::string& place, const std::string& what) {
        _problem = _file + ": " + (place.empty() ? "" : place + ": ") + what;
        return false;
    }

    // An optional number of a member: `def` when absent.
    bool number(const Json& obj, const char* key, const std::string& place, float def, float lo,
                float hi, float& out) {
        // FindMember needs a JSON object, so every caller checks IsObject before asking for
        // members.
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) {
            // The default is handed back without a range check; lo and hi apply to numbers written
            // in the file.
            out = def;
            return true;
        }
        std::string at = place + "." + key;
        if (!it->value.IsNumber()) return fail(at, "not a number");
        double v = it->value.GetDouble();
        // The check is made on the double, before narrowing, so a value too large for a float is
        // refused rather than turned into infinity.
        if (!std::isfinite(v) || v < lo || v > hi) {
            char range[96];
            std::snprintf(range, sizeof range, "%g is outside %g to %g", v, lo, hi);
            return fail(at, range);
        }
        out = static_cast<float>(v);
        return true;
    }

    // When an optional member is absent, `out` is left untouched. Callers rely on this to preload
    // a default or to let one key override another, as readAttachment does with the region name.
    bool string(const Json& obj, const char* key, const std::string& place, bool required,
                std::string& out) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) {
            if (required) return fail(place, std::string("has no \"") + key + "\"");
            return true;
        }
        if (!it->value.IsString()) return fail(place + "." + key, "not a string");
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }

    // Returns the value under the key whatever its type, or null when there is none. The type
    // check is left to the caller, since bones and slots must be lists, animations an object, and
    // skins may be either.
    const Json* array(const Json& root, const char* key) {
        auto it = root.FindMember(key);
        if (it == root.MemberEnd()) return nullptr;
        return &it->value;
    }

    // Called before the loop over a list, so an oversized one is refused before any of its entries
    // is read.
    bool checkCount(const std::string& place, rapidjson::SizeType count, int cap,
                    const char* what) {
        if (count <= static_cast<rapidjson::SizeType>(cap)) return true;
        return fail(place, std::to_string(count) + " " + what + ", more than the " +
                               std::to_string(cap) + " a skeleton may have");
    }

    bool readBones(const Json& root) {
        const Json* bones = array(root, "bones");
        if (!bones) return fail("bones", "missing: a skeleton needs at least one bone");
        if (!bones->IsArray() || bones->Empty())
            return fail("bones", "not a list of at least one bone");
        if (!checkCount("bones", bones->Size(), SkeletonData::kMaxBones, "bones")) return false;
        for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
            const Json& b = (*bones)[i];
            std::string at = "bones[" + std::to_string(i) + "]";
            if (!b.IsObject()) return fail(at, "not an object");
            SkeletonBoneData bone;
            std::string parent;
            if (!string(b, "name", at, true, bone.name) || !string(b, "parent", at, false, parent))
                return false;
            // Only the bones before this one are in _out at this point. That makes this test find
            // duplicates, and makes the parent lookup below accept earlier bones only, so a bone
            // that names itself as parent is refused too.
            if (_out.findBone(bone.name) >= 0)
                return fail(at + ".name", "a second bone named \"" + bone.name + "\"");
            // Without a parent the index stays -1 and the bone is a root. The first bone has to be
            // one, as nothing precedes it, and several roots are accepted.
            if (!parent.empty()) {
                bone.parent = _out.findBone(parent);
                if (bone.parent < 0) return badParent(*bones, i, at, parent);
            }
            if (!number(b, "x", at, 0, -kMaxUnits, kMaxUnits, bone.x) ||
                !number(b, "y", at, 0, -kMaxUnits, kMaxUnits, bone.y) ||
                !number(b, "rotation", at, 0, -kMaxAngle, kMaxAngle, bone.rotation) ||
                !number(b, "scaleX", at, 1, -kMaxScale, kMaxScale, bone.scaleX) ||
                !number(b, "scaleY", at, 1, -kMaxScale, kMaxScale, bone.scaleY))
                return false;
            // One bone is stored per list entry, so a bone's index here equals its position in the
            // file. Slots, timelines and child bones refer to it by that index.
            _out.bones.push_back(std::move(bone));
        }
        return true;
    }

    // A parent that is not an earlier bone: later (bones listed out of
    // order, or a cycle, which can only be written that way) or none.
    bool badParent(const Json& bones, rapidjson::SizeType i, const std::string& at,
                   const std::string& parent) {
        // Starting at i rather than i + 1 includes the bone itself, so a bone that is its own
        // parent gets the message about order instead of "no bone is named". Entries after i have
        // not been checked yet, hence the type tests.
        for (rapidjson::SizeType k = i; k < bones.Size(); ++k) {
            const Json& later = bones[k];
            if (!later.IsObject()) continue;
            auto name = later.FindMember("name");
            if (name != later.MemberEnd() && name->value.IsString() &&
                parent == name->value.GetString())
                return fail(at + ".parent",
                            "\"" + parent +
                                "\" is not listed before this bone (parents come first, so "
                                "bones cannot form a cycle)");
        }
        return fail(at + ".parent", "no bone is named \"" + parent + "\"");
    }

    bool readSlots(const Json& root) {
        const Json* slots = array(root, "slots");
        if (!slots) return true;  // a skeleton that shows nothing
        if (!slots->IsArray()) return fail("slots", "not a list");
        if (!checkCount("slots", slots->Size(), SkeletonData::kMaxSlots, "slots")) return false;
        for (rapidjson::SizeType i = 0; i < slots->Size(); ++i) {
            const Json& s = (*slots)[i];
            std::string at = "slots[" + std::to_string(i) + "]";
            if (!s.IsObject()) return fail(at, "not an object");
            SkeletonSlotData slot;
            std::string bone, colour, blend;
            // The setup attachment can't be resolved yet because skins are read later. Its name is
            // parked in _setupAttachment, one entry per slot even when the slot names none, and
            // readSkins turns it into an index.
            if (!string(s, "name", at, true, slot.name) || !string(s, "bone", at, true, bone) ||
                !string(s, "color", at, false, colour) || !string(s, "blend", at, false, blend) ||
                !string(s, "attachment", at, false, _setupAttachment.emplace_back()))
                return false;
            if (_out.findSlot(slot.name) >= 0)
                return fail(at + ".name", "a second slot named \"" + slot.name + "\"");
            slot.bone = _out.findBone(bone);
            if (slot.bone < 0) return fail(at + ".bone", "no bone is named \"" + bone + "\"");
            // White is used when no colour is given, which leaves the tint without effect.
            float c[4] = {1, 1, 1, 1};
            if (!colour.empty() && !parseColour(colour, c))
                return fail(at + ".color", "\"" + colour.substr(0, 20) + "\" is not rrggbbaa");
            slot.color = toColour(c);
            if (blend == "additive") {
                slot.additive = true;
            } else if (!blend.empty() && blend != "normal") {
                return fail(at + ".blend",
                            "\"" + blend.substr(0, 20) + "\" is not normal or additive");
            }
            _out.slots.push_back(std::move(slot));
        }
        return true;
    }

    // The default skin: either {"default": {slot: {name: attachment}}} or a
    // list of skins with names, of which "default" is read.
    bool readSkins(const Json& root) {
        const Json* skins = array(root, "skins");
        const Json* attachments = nullptr;
        std::string at = "skins.default";
        if (skins && skins->IsObject()) {
            auto it = skins->FindMember("default");
            if (it != skins->MemberEnd()) attachments = &it->value;
        } else if (skins && skins->IsArray()) {
            // The search ends at the first skin named "default" that has attachments; entries that
            // don't fit are passed over without an error.
            for (rapidjson::SizeType i = 0; i < skins->Size() && !attachments; ++i) {
                const Json& skin = (*skins)[i];
                if (!skin.IsObject()) continue;
                auto name = skin.FindMember("name");
                auto list = skin.FindMember("attachments");
                if (name != skin.MemberEnd() && name->value.IsString() &&
                    std::string_view(name->value.GetString()) == "default" &&
                    list != skin.MemberEnd()) {
                    attachments = &list->value;
                    at = "skins[" + std::to_string(i) + "].attachments";
                }
            }
        } else if (skins) {
            return fail("skins", "not an object or a list");
        }
        // Having no default skin is not an error in itself. The loop over slots further down still
        // runs and fails if a slot asks for an attachment.
        if (attachments && !attachments->IsObject()) return fail(at, "not an object");
        if (attachments) {
            for (auto slot = attachments->MemberBegin(); slot != attachments->MemberEnd(); ++slot)
                if (!readSlotAttachments(slot->name.GetString(), slot->value, at)) return false;
        }
        // Each slot's setup attachment must be one the skin gave it.
        for (size_t i = 0; i < _out.slots.size(); ++i) {
            const std::string& wanted = _setupAttachment[i];
            if (wanted.empty()) continue;
            // Attachment names are unique to a slot, not to the skeleton: two slots may each have
            // a "hand", so the owning slot is compared as well as the name. The scan doesn't stop
            // at a match, so if the skin repeats a name within a slot, the last one is used.
            for (size_t a = 0; a < _out.attachments.size(); ++a)
                if (_attachmentSlot[a] == static_cast<int>(i) && _out.attachments[a].name == wanted)
                    _out.slots[i].attachment = static_cast<int>(a);
            if (_out.slots[i].attachment < 0)
                return fail("slots[" + std::to_string(i) + "].attachment",
                            "the skin has no attachment \"" + wanted + "\" for slot \"" +
                                _out.slots[i].name + "\"");
        }
        return true;
    }

    // Adds all attachments of one slot. Every attachment in the skin is kept, not only the one
    // shown in the setup pose.
    bool readSlotAttachments(const std::string& slotName, const Json& list, const std::string& at) {
        std::string here = at + "." + slotName;
        int slot = _out.findSlot(slotName);
        if (slot < 0) return fail(here, "no slot is named \"" + slotName + "\"");
        if (!list.IsObject()) return fail(here, "not an object");
        for (auto it = list.MemberBegin(); it != list.MemberEnd(); ++it) {
            std::string place = here + "." + it->name.GetString();
            // Attachments are spread over many slots, so their total can't be checked up front as
            // with bones. The test comes before the addition, which is why it uses >=: the 4000th
            // is accepted and the 4001st refused.
            if (_out.attachments.size() >= static_cast<size_t>(SkeletonData::kMaxAttachments))
                return fail(place, "more than " + std::to_string(SkeletonData::kMaxAttachments) +
                                       " attachments");
            if (!readAttachment(it->name.GetString(), it->value, place)) return false;
            // Must follow each successful readAttachment, which adds exactly one entry to
            // _out.attachments. Skipping it would shift the owners of all later attachments.
            _attachmentSlot.push_back(slot);
        }
        return true;
    }

    bool readAttachment(const std::string& name, const Json& a, const std::string& at) {
        if (!a.IsObject()) return fail(at, "not an object");
        // The region starts as the attachment's own key; "name" replaces it if present, and "path"
        // replaces that. Key "hand" with name "h1" and path "hero/h1" looks up "hero/h1"; without
        // the path it looks up "h1".
        std::string type, region = name, colour;
        if (!string(a, "type", at, false, type) || !string(a, "name", at, false, region) ||
            !string(a, "path", at, false, region) || !string(a, "color", at, false, colour))
            return false;
        // A missing type means region. Other types are refused, unlike unknown timeline kinds,
        // which are skipped.
        if (!type.empty() && type != "region")
            return fail(at + ".type", "\"" + type.substr(0, 20) + "\" is not read (only region)");
        SkeletonAttachmentData out;
        out.name = name;
        out.frame = _atlas.findRegion(region);
        if (!out.frame)
            return fail(at, "the atlas " + _atlas.file() + " has no region \"" + region + "\"");
        float c[4] = {1, 1, 1, 1};
        if (!colour.empty() && !parseColour(colour, c))
            return fail(at + ".color", "\"" + colour.substr(0, 20) + "\" is not rrggbbaa");
        out.color = toColour(c);
        const Size box = out.frame->originalSize;
        float x, y, rotation, sx, sy, w, h;
        if (!number(a, "x", at, 0, -kMaxUnits, kMaxUnits, x) ||
            !number(a, "y", at, 0, -kMaxUnits, kMaxUnits, y) ||
            !number(a, "rotation", at, 0, -kMaxAngle, kMaxAngle, rotation) ||
            !number(a, "scaleX", at, 1, -kMaxScale, kMaxScale, sx) ||
            !number(a, "scaleY", at, 1, -kMaxScale, kMaxScale, sy) ||
            !number(a, "width", at, box.width, 0, kMaxUnits, w) ||
            !number(a, "height", at, box.height, 0, kMaxUnits, h))
            return false;
        // The frame's box, centred on its origin, stretched to width x
        // height, then placed on the bone.
        Affine centre{1, 0, 0, 1, -box.width / 2, -box.height / 2};
        // For a 100 x 50 box with width 200 and no height, the stretch is 2 by 1, so the corner
        // (0, 0) moves to (-50, -25) and then to (-100, -25) before the placement is applied.
        Affine stretch{w / box.width, 0, 0, h / box.height, 0, 0};
        out.toBone = placement(x, y, rotation, sx, sy) * stretch * centre;
        _out.attachments.push_back(std::move(out));
        return true;
    }

    bool readAnimations(const Json& root) {
        const Json* animations = array(root, "animations");
        if (!animations) return true;
        if (!animations->IsObject()) return fail("animations", "not an object");
        if (!checkCount("animations", animations->MemberCount(), SkeletonData::kMaxAnimations,
                        "animations"))
            return false;
        for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it) {
            std::string at = std::string("animations.") + it->name.GetString();
            if (!it->value.IsObject()) return fail(at, "not an object");
            SkeletonAnimationData animation;
            animation.name = it->name.GetString();
            // RapidJSON keeps repeated keys of an object as separate members, so the same
            // animation name can turn up twice.
            if (_out.findAnimation(animation.name))
                return fail(at, "a second animation of that name");
            if (!readTargets(it->value, "bones", at, animation) ||
                !readTargets(it->value, "slots", at, animation))
                return false;
            // keys.back() is valid because readTargets stores no timeline without keys, and it is
            // the latest key because readKeys refuses times that go backwards. Timelines ending at
            // 1.5 and 2 give a duration of 2; an animation without timelines keeps 0.
            for (const SkeletonTimeline& t : animation.timelines)
                animation.duration = std::max(animation.duration, t.keys.back().time);
            _out.animations.push_back(std::move(animation));
        }
        return true;
    }

    // "bones": {bone: {rotate|translate|scale: [keys]}}, or "slots": {slot:
    // {color: [keys]}}. Other timeline kinds are not read and are skipped.
    bool readTargets(const Json& anim, const char* group, const std::string& at,
                     SkeletonAnimationData& out) {
        auto it = anim.FindMember(group);
        if (it == anim.MemberEnd()) return true;
        std::string here = at + "." + group;
        if (!it->value.IsObject()) return fail(here, "not an object");
        // The group name serves both as the key to look up and as the switch that decides how
        // targets are resolved and which timeline kinds apply.
        bool bones = std::string_view(group) == "bones";
        for (auto t = it->value.MemberBegin(); t != it->value.MemberEnd(); ++t) {
            std::string name = t->name.GetString();
            std::string place = here + "." + name;
            int target = bones ? _out.findBone(name) : _out.findSlot(name);
            // The target must exist even if all its timelines turn out to be of kinds that are
            // skipped.
            if (target < 0)
                return fail(place, std::string("no ") + (bones ? "bone" : "slot") + " is named \"" +
                                       name + "\"");
            if (!t->value.IsObject()) return fail(place, "not an object");
            for (auto k = t->value.MemberBegin(); k != t->value.MemberEnd(); ++k) {
                std::string_view kind = k->name.GetString();
                SkeletonTimeline timeline;
                timeline.target = target;
                if (bones && kind == "rotate") {
                    timeline.kind = SkeletonTimeline::ROTATE;
                } else if (bones && kind == "translate") {
                    timeline.kind = SkeletonTimeline::TRANSLATE;
                } else if (bones && kind == "scale") {
                    timeline.kind = SkeletonTimeline::SCALE;
                } else if (!bones && kind == "color") {
                    timeline.kind = SkeletonTimeline::COLOR;
                } else {
                    // Skipped before readKeys, so these keys are neither validated nor counted
                    // towards kMaxKeys. A "color" under a bone or a "rotate" under a slot ends up
                    // here too.
                    continue;
                }
                if (!readKeys(k->value, place + "." + std::string(kind), timeline)) return false;
                // An empty key list is valid in the file but is dropped here, because valueAt and
                // the duration loop both need at least one key.
                if (!timeline.keys.empty()) out.timelines.push_back(std::move(timeline));
            }
        }
        return true;
    }

    bool readKeys(const Json& keys, const std::string& at, SkeletonTimeline& timeline) {
        if (!keys.IsArray()) return fail(at, "not a list of keys");
        // _keyCount is the total over all timelines read so far. It never exceeds kMaxKeys, so the
        // subtraction can't go negative and wrap in the cast: after 199990 keys, a list of 10
        // still fits and one of 11 is refused.
        if (keys.Size() > static_cast<rapidjson::SizeType>(SkeletonData::kMaxKeys - _keyCount))
            return fail(
                at, "more than " + std::to_string(SkeletonData::kMaxKeys) + " keys in the file");
        _keyCount += static_cast<int>(keys.Size());
        for (rapidjson::SizeType i = 0; i < keys.Size(); ++i) {
            const Json& k = keys[i];
            std::string place = at + "[" + std::to_string(i) + "]";
            if (!k.IsObject()) return fail(place, "not an object");
            SkeletonKey key;
            if (!number(k, "time", place, 0, 0, kMaxTime, key.time) ||
                !readValue(k, place, timeline.kind, key) || !readCurve(k, place, key.curve))
                return false;
            // Equal times are allowed and make an instant jump: valueAt uses the later of the two
            // keys from that time on. Going backwards would break its binary search.
            if (!timeline.keys.empty() && key.time < timeline.keys.back().time)
                return fail(place + ".time", "earlier than the key before it");
            timeline.keys.push_back(key);
        }
        return true;
    }

    // Fills as many channels as the kind uses and leaves the others at 0. Missing members fall
    // back to 0 for an angle or offset, 1 for a scale and opaque white for a colour.
    bool readValue(const Json& k, const std::string& at, SkeletonTimeline::Kind kind,
                   SkeletonKey& key) {
        switch (kind) {
            case SkeletonTimeline::ROTATE:
                return number(k, "angle", at, 0, -kMaxAngle, kMaxAngle, key.value[0]);
            case SkeletonTimeline::TRANSLATE:
                return number(k, "x", at, 0, -kMaxUnits, kMaxUnits, key.value[0]) &&
                       number(k, "y", at, 0, -kMaxUnits, kMaxUnits, key.value[1]);
            case SkeletonTimeline::SCALE:
                return number(k, "x", at, 1, -kMaxScale, kMaxScale, key.value[0]) &&
                       number(k, "y", at, 1, -kMaxScale, kMaxScale, key.value[1]);
            case SkeletonTimeline::COLOR: {
                std::string colour = "ffffffff";
                if (!string(k, "color", at, false, colour)) return false;
                if (!parseColour(colour, key.value))
                    return fail(at + ".color", "\"" + colour.substr(0, 20) + "\" is not rrggbbaa");
                return true;
            }
        }
        return false;
    }

    // Absent: linear. "stepped", or [cx1, cy1, cx2, cy2] of a cubic bezier
    // from (0, 0) to (1, 1); x from 0 to 1 keeps time running forwards.
    bool readCurve(const Json& k, const std::string& at, SkeletonCurve& curve) {
        auto it = k.FindMember("curve");
        if (it == k.MemberEnd()) return true;
        std::string place = at + ".curve";
        const Json& c = it->value;
        if (c.IsString() && std::string_view(c.GetString()) == "stepped") {
            curve.kind = SkeletonCurve::STEPPED;
            return true;
        }
        if (c.IsString() && std::string_view(c.GetString()) == "linear") return true;
        if (!c.IsArray() || c.Size() != 4)
            return fail(place, "not \"linear\", \"stepped\" or four bezier numbers");
        float v[4];
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            bool isX = i % 2 == 0;
            // Anything that isn't a number becomes NAN, so the finite test below rejects wrong
            // types and wrong values alike.
            double d = c[i].IsNumber() ? c[i].GetDouble() : NAN;
            // Even positions are the x of a control point and odd ones its y. The y range is wider
            // so that a curve can overshoot its end value or dip below its start.
            if (!std::isfinite(d) || (isX && (d < 0 || d > 1)) || (!isX && (d < -10 || d > 10)))
                return fail(place + "[" + std::to_string(i) + "]",
                            isX ? "not a number from 0 to 1" : "not a number from -10 to 10");
            v[i] = static_cast<float>(d);
        }
        // The four numbers are in the order in which SkeletonCurve declares its control points,
        // which this braced list depends on.
        curve = {SkeletonCurve::BEZIER, v[0], v[1], v[2], v[3]};
        return true;
    }

    std::string _file;
    // The atlas and the output are held by reference, so both must outlive the Reader.
    const SkeletonAtlas& _atlas;
    SkeletonData& _out;
    std::string _problem;
    // Runs parallel to _out.slots: readSlots fills it and readSkins uses it.
    std::vector<std::string> _setupAttachment;  // per slot
    // Runs parallel to _out.attachments and holds the index of the owning slot. It is needed only
    // while reading, to match setup attachments.
    std::vector<int> _attachmentSlot;           // per attachment
    int _keyCount = 0;
};

// One coordinate of a cubic bezier with end points 0 and 1: the start term vanishes and the end
// term is s cubed. With a = 0.25, b = 0.75 and s = 0.5 it gives 0.09375 + 0.28125 + 0.125 = 0.5.
float bezier(float a, float b, float s) {
    float r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

}  // namespace

// Curves and timelines

float SkeletonCurve::apply(float p) const {
    switch (kind) {
        case LINEAR:
            return p;
        case STEPPED:
            // A fraction of 0 holds the earlier key's value through the whole segment; the jump
            // comes when valueAt moves on to the next key.
            return 0;
        case BEZIER:
            break;
    }
    // x(s) rises from 0 to 1 while the control xs lie in 0..1: halve the
    // bracket of s until x(s) is within a hair of p.
    float lo = 0, hi = 1;
    // Each pass halves the bracket, so after 24 it is 2^-24 wide, about 0.00000006. With control
    // xs 0.25 and 0.75 and p = 0.5, the first mid gives exactly 0.5, so hi becomes 0.5; the next
    // mid, 0.25, gives about 0.227, so lo rises to 0.25, and the bracket closes in on 0.5.
    for (int i = 0; i < 24; ++i) {
        float mid = (lo + hi) / 2;
        if (bezier(cx1, cx2, mid) < p) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // The y curve is taken at the s found from x. It may lie outside 0..1, so interpolated values,
    // colour channels included, can pass beyond both keys.
    return bezier(cy1, cy2, (lo + hi) / 2);
}

// Needs at least one key, sorted by time. `to` stays null when t is outside the keyed range, and
// the value is then copied without easing.
void SkeletonTimeline::valueAt(float t, float out[4]) const {
    const SkeletonKey& first = keys.front();
    const SkeletonKey& last = keys.back();
    const SkeletonKey* from = &first;
    const SkeletonKey* to = nullptr;
    // Testing the end first also settles a timeline with a single key, and it guarantees that the
    // search below finds a key later than t.
    if (t >= last.time) {
        from = &last;
    } else if (t > first.time) {
        // The first key later than t ends the segment t lies in.
        auto next =
            std::upper_bound(keys.begin(), keys.end(), t,
                             [](float time, const SkeletonKey& k) { return time < k.time; });
        to = &*next;
        // The step back is valid because t is past the first key, so `next` is never the
        // beginning. With keys at 1, 2, 2 and 3, t = 2 finds the key at 3 and starts from the
        // second key at 2.
        from = &*(next - 1);
    }
    if (!to) {
        std::copy(from->value, from->value + 4, out);
        return;
    }
    float span = to->time - from->time;
    // The easing belongs to the earlier key of the segment. For linear keys at 1 with angle 10 and
    // at 3 with angle 50, t = 2 gives p = 0.5 and an angle of 30.
    float p = span > 0 ? from->curve.apply((t - from->time) / span) : 0;
    // Angles are blended as plain numbers, not along the shorter way round: halfway from 350 to 10
    // is 180. All four channels are computed, and those a kind doesn't use stay 0.
    for (int i = 0; i < 4; ++i)
        out[i] = from->value[i] + (to->value[i] - from->value[i]) * p;
}

// Reading

namespace {

// Shared by parse and load. It returns non-const data so that load can still attach the atlas
// before the result becomes read-only.
std::shared_ptr<SkeletonData> readSkeleton(std::string_view json, std::string_view file,
                                           const SkeletonAtlas& atlas, std::string& problem) {
    problem.clear();
    // A UTF-8 byte order mark is dropped here, so the byte offsets in parse errors count from the
    // first byte after it.
    if (json.substr(0, 3) == "\xEF\xBB\xBF") json.remove_prefix(3);
    rapidjson::Document doc;
    // Iterative: a file of nested brackets must not exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError()) {
        problem = std::string(file) + ": invalid JSON at byte " +
                  std::to_string(doc.GetErrorOffset()) + ": " +
                  rapidjson::GetParseError_En(doc.GetParseError());
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    Reader reader(file, atlas, *data);
    // The data may be partly filled when reading fails; returning null releases it, so callers
    // never see it.
    if (!reader.read(doc)) {
        problem = reader.problem();
        return nullptr;
    }
    return data;
}

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::parse(std::string_view json,
                                                        std::string_view file,
                                                        const SkeletonAtlas& atlas,
                                                        std::string& problem) {
    // The `atlas` member stays null on this path, since only a reference is passed in; load is the
    // one that fills it.
    return readSkeleton(json, file, atlas, problem);
}

std::shared_ptr<const SkeletonData> SkeletonData::load(std::string_view jsonFile,
                                                       std::string_view atlasFile,
                                                       std::string& problem) {
    // The atlas comes first because every attachment is resolved against it while the skeleton is
    // read. Its loader receives `problem` to report its own failure.
    std::shared_ptr<const SkeletonAtlas> atlas = SkeletonAtlas::load(atlasFile, problem);
    if (!atlas) return nullptr;
    std::string text;
    if (!FileService::getInstance()->readText(jsonFile, text, FileKind::SKELETON)) {
        problem = std::string(jsonFile) + ": cannot be read";
        return nullptr;
    }
    std::shared_ptr<SkeletonData> data = readSkeleton(text, jsonFile, *atlas, problem);
    // The data shares ownership of the atlas from here on, so the atlas lasts at least as long as
    // the skeleton.
    if (data) data->atlas = std::move(atlas);
    return data;
}

// Lookup

int SkeletonData::findBone(std::string_view name) const {
    // A linear scan; the Reader also calls this while the list is still growing, and then it sees
    // only the bones stored so far. Reading refuses repeated names, so the first match is the only
    // one.
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

const SkeletonAnimationData* SkeletonData::findAnimation(std::string_view name) const {
    // The pointer refers to an element of `animations` and holds only while that vector is
    // unchanged and the data is alive.
    for (const SkeletonAnimationData& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace engine
