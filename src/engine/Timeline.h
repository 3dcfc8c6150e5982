#pragma once
// Timeline: plays a scene file's animation on a built node tree, as an
// action run on the tree's root (or on any node that has taken over the
// root's named children). Being an action, it stops with its node: pausing
// the node pauses the timeline, removing the node's actions removes it.
//
//   Timeline* timeline = SceneLoader::createTimeline("effects/explode_five.csb");
//   node->runAction(timeline);
//   timeline->gotoFrameAndPlay(0, false);
//   timeline->setLastFrameCallFunc([node] { node->removeFromParent(); });
//
// Each track names its node by a path of names from the node the timeline
// runs on; a track whose node is missing is skipped (looked for again on
// later frames, as nodes may be attached later). Values are written only
// when the showing frame changes, so code may move an animated node between
// frames of a paused timeline.
//
// The action never finishes by itself: a timeline that has played once
// stays on its node, ready for the next play() or gotoFrameAndPlay(). It
// counts as animating only while it plays: one stopped at its last frame or
// paused changes nothing, and a looping one plays for ever.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"
#include "engine/SceneLoaderFormat.h"
#include "engine/TimelinePlayer.h"

namespace engine {

class Node;

class Timeline : public Action {
public:
    // Creation. Null document: null.
    static Timeline* create(std::shared_ptr<const SceneDocument> document);

    // Playing (see TimelinePlayer). A control call on a timeline that runs
    // on a node writes the new frame's values at once.
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    bool play(std::string_view animationName, bool loop);
    void gotoFrameAndPause(int frame);
    void pause() { _player.pause(); }
    void resume() { _player.resume(); }
    void setTimeSpeed(float speed) { _player.setTimeSpeed(speed); }

    bool isPlaying() const { return _player.isPlaying(); }
    int getCurrentFrame() const { return _player.getCurrentFrame(); }
    int getStartFrame() const { return _player.getStartFrame(); }
    int getEndFrame() const { return _player.getEndFrame(); }
    int getDuration() const { return _player.getDuration(); }
    bool hasAnimation(std::string_view name) const {
        return _document->timeline.findAnimation(name) != nullptr;
    }
    const SceneDocument& getDocument() const { return *_document; }

    // Call-backs (see TimelinePlayer)
    void setLastFrameCallFunc(TimelinePlayer::Callback callback) {
        _player.setLastFrameCallFunc(std::move(callback));
    }
    void setAnimationEndCallFunc(std::string_view name, TimelinePlayer::Callback callback) {
        _player.setAnimationEndCallFunc(name, std::move(callback));
    }
    void setFrameEventCallFunc(TimelinePlayer::EventCallback callback) {
        _player.setFrameEventCallFunc(std::move(callback));
    }
    void clearCallbacks() { _player.clearCallbacks(); }

    // Action
    // A fresh timeline of the same file, at frame 0, without call-backs.
    Timeline* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    bool isAnimating() const override {
        return _player.isPlaying() && _player.getTimeSpeed() > 0.0f;
    }
    void step(float dt) override;

protected:
    explicit Timeline(std::shared_ptr<const SceneDocument> document);

private:
    struct Binding {
        WeakRef<Node> node;
        std::string lastFrameName;  // sprite frame tracks: what was set last
        size_t pictureRoom = 0;     // the track's longest picture name
    };
    // Lets go of every track's node (a new target or none).
    void unbind();
    // The longest picture name of a picture track; 0 for other tracks.
    size_t longestPictureName(size_t track) const;
    Node* resolve(size_t track);
    void apply();
    void applyTrack(size_t index, Node* node);
    void applyPicture(Binding& binding, Node* node, const std::string& name);

    std::shared_ptr<const SceneDocument> _document;
    TimelinePlayer _player;
    std::vector<Binding> _bindings;  // one per track
    unsigned _appliedChanges = 0;
    bool _applied = false;
};

}  // namespace engine
