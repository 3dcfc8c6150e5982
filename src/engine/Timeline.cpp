#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/Ease.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Widgets.h"

namespace engine {

namespace {

// The key frame curves are the engine's tweens under the same order; only
// "constant" has no tween (blendKeys holds it).
static_assert(static_cast<int>(TimelineEase::BOUNCE_IN_OUT) ==
              static_cast<int>(TweenType::BOUNCE_IN_OUT));
static_assert(static_cast<int>(TimelineEase::ELASTIC_OUT) ==
              static_cast<int>(TweenType::ELASTIC_OUT));

float easedFraction(const TimelineKey& key, float t) {
    if (key.ease == TimelineEase::CONSTANT || key.ease == TimelineEase::LINEAR) return t;
    return tweenValue(static_cast<TweenType>(key.ease), t, key.easeParam);
}

}  // namespace

Timeline::Timeline(std::shared_ptr<const SceneDocument> document)
    : _document(std::move(document)),
      _player(std::shared_ptr<const TimelineData>(_document, &_document->timeline)) {
    _bindings.resize(_document->timeline.tracks.size());
    // Room for the longest picture name of each track, taken now: a
    // timeline built with its screen may first switch pictures in play.
    for (size_t i = 0; i < _bindings.size(); ++i) {
        _bindings[i].pictureRoom = longestPictureName(i);
        _bindings[i].lastFrameName.reserve(_bindings[i].pictureRoom);
    }
}

size_t Timeline::longestPictureName(size_t track) const {
    const TimelineTrack& t = _document->timeline.tracks[track];
    if (t.property != TimelineProperty::FRAME) return 0;
    size_t longest = 0;
    for (const TimelineKey& key : t.keys)
        longest = std::max(longest, key.text.size());
    return longest;
}

Timeline* Timeline::create(std::shared_ptr<const SceneDocument> document) {
    if (!document) return nullptr;
    auto* timeline = new Timeline(std::move(document));
    timeline->autorelease();
    return timeline;
}

Timeline* Timeline::clone() const {
    return create(_document);
}

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) {
    _player.gotoFrameAndPlay(startFrame, loop);
    apply();
}

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    _player.gotoFrameAndPlay(startFrame, endFrame, loop);
    apply();
}

bool Timeline::play(std::string_view animationName, bool loop) {
    if (!_player.play(animationName, loop)) return false;
    apply();
    return true;
}

void Timeline::gotoFrameAndPause(int frame) {
    _player.gotoFrameAndPause(frame);
    apply();
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    unbind();
    _applied = false;
    apply();
}

void Timeline::stop() {
    unbind();
    Action::stop();
}

void Timeline::unbind() {
    // The names are cleared, not dropped: a timeline played again (a pooled
    // effect, a banner) sets the same pictures, into the room they had.
    for (Binding& binding : _bindings) {
        binding.node.reset();
        binding.lastFrameName.clear();
    }
}

void Timeline::step(float dt) {
    // A call-back may stop this action or remove its node; keep both alive
    // until the step is over.
    RefPtr<Timeline> self(this);
    RefPtr<Node> target(_target);
    _player.step(dt);
    apply();
}

Node* Timeline::resolve(size_t index) {
    Binding& binding = _bindings[index];
    if (Node* node = binding.node.get()) return node;
    Node* at = _target;
    std::string_view path = _document->timeline.tracks[index].nodePath;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        at = at->getChildByName(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    binding.node.reset(at);
    binding.lastFrameName.clear();
    // The sprite keeps the name of each picture it is given: room for them
    // all while the timeline binds, not on the first switch.
    if (binding.pictureRoom > 0) {
        if (auto* sprite = dynamic_cast<Sprite*>(at))
            sprite->reserveResourceName(binding.pictureRoom);
    }
    return at;
}

void Timeline::apply() {
    if (!_target) return;
    if (_applied && _player.getFrameChangeCount() == _appliedChanges) return;
    _applied = true;
    _appliedChanges = _player.getFrameChangeCount();
    for (size_t i = 0; i < _bindings.size(); ++i) {
        if (Node* node = resolve(i)) applyTrack(i, node);
    }
}

void Timeline::applyTrack(size_t index, Node* node) {
    const TimelineTrack& track = _document->timeline.tracks[index];
    TimelineTrack::Span span = track.locate(static_cast<float>(_player.getCurrentFrame()));
    // Switching properties take the key as it stands: no copy of its
    // picture name, so a steady frame allocates nothing.
    if (track.property == TimelineProperty::VISIBLE) {
        node->setVisible(span.from->flag);
        return;
    }
    if (track.property == TimelineProperty::FRAME) {
        applyPicture(_bindings[index], node, span.from->text);
        return;
    }
    TimelineKey value =
        blendKeys(track.property, *span.from, *span.to, easedFraction(*span.from, span.t));
    switch (track.property) {
        case TimelineProperty::POSITION:
            node->setPosition(value.vec);
            break;
        case TimelineProperty::SCALE:
            node->setScale(value.vec.x, value.vec.y);
            break;
        case TimelineProperty::ROTATION:
            node->setRotation(value.number);
            break;
        case TimelineProperty::OPACITY:
            node->setOpacity(static_cast<std::uint8_t>(std::lround(value.number)));
            break;
        case TimelineProperty::COLOR:
            node->setColor(value.color);
            break;
        case TimelineProperty::VISIBLE:
        case TimelineProperty::FRAME:
            break;
    }
}

void Timeline::applyPicture(Binding& binding, Node* node, const std::string& name) {
    if (binding.lastFrameName == name) return;
    binding.lastFrameName = name;
    bool inAtlas = SpriteFrameCache::getInstance()->findSpriteFrame(name) != nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        if (inAtlas) {
            sprite->setSpriteFrame(std::string_view(name));
        } else {
            sprite->setTexture(name);
        }
    } else if (auto* image = dynamic_cast<ImageView*>(node)) {
        image->loadTexture(name, inAtlas ? TextureResType::PLIST : TextureResType::LOCAL);
    }
}

}  // namespace engine
