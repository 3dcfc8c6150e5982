#pragma once
// Node: the element of the scene graph. Every visible thing (sprites, labels,
// layers, widgets, whole scenes) is a node; a node holds only data, the
// renderer reads the tree to draw it.
//
// Sections: creation · hierarchy · geometry · transforms and conversion ·
// appearance · identity · life cycle · actions · schedules · pausing.
//
// Coordinates: y grows upwards; a node's own space has its origin at the
// lower-left corner of its content box. `position` places the anchor point
// (anchor x content size) in the parent's space, unless the node ignores the
// anchor for its position (layers and scenes), in which case `position`
// places the origin and the anchor is only the centre of scale and rotation.
// Rotation is in degrees, positive turns clockwise.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Affine.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Action;
class Scene;
struct ActionElement;

class Node : public Ref {
public:
    // Creation
    static Node* create();
    virtual bool init() { return true; }
    // What a renderer draws for the node: one answer per drawable class,
    // inherited by the game's own subclasses. A waiting screen's tree is
    // walked several times a second, and asking each node its class by cast
    // cost more than drawing it.
    enum class DrawKind : std::uint8_t {
        NODE,
        SPRITE,
        LAYER_COLOR,
        LABEL,
        PROGRESS_TIMER,
        PARTICLES,
        SKELETON,
        CLIPPING,
        TRANSITION,
        // The widgets, together from WIDGET to LAYOUT.
        WIDGET,
        BUTTON,
        CHECK_BOX,
        IMAGE_VIEW,
        TEXT,
        TEXT_BMFONT,
        LOADING_BAR,
        LAYOUT,
    };
    virtual DrawKind getDrawKind() const { return DrawKind::NODE; }

    // Hierarchy
    // Adds a child (retained). A child that already has a parent, null, or
    // the node itself is refused with a logged line.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, std::string_view name);
    // Detaches and releases a child. With cleanup, its actions and schedules
    // (and its subtree's) are stopped first. Not a child: nothing happens.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    // Detaches this node from its parent; no parent: nothing happens.
    void removeFromParent(bool cleanup = true);
    Node* getParent() const { return _parent; }
    // Children in drawing order: ascending local z-order, equal z-orders in
    // the order they were added (or last re-ordered).
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    // Room for n children, taken now: a layer that will hold many short-lived
    // children (effects, labels) gets it when it is built, not while they
    // come and go.
    void reserveChildren(size_t n) { _children.reserve(n); }
    // The first direct child with this tag / name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // Depth first, in drawing order, children before grandchildren of later
    // children; the node itself is not searched.
    Node* findChildRecursive(std::string_view name) const;
    template <typename T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // Null also when the node found is not a T.
    template <typename T>
    T* findChildRecursive(std::string_view name) const {
        return dynamic_cast<T*>(findChildRecursive(name));
    }
    // Follows names child by child: "ui/energy_bar/button". Null when a step
    // is missing; an empty path is this node.
    Node* getChildByPath(std::string_view path) const;
    // True when `ancestor` is this node or one of its ancestors.
    bool isDescendantOf(const Node* ancestor) const;
    // The scene this node is attached under, or null.
    Scene* getScene() const;

    // Geometry
    // Inline: every moving piece sets its position each frame.
    void setPosition(Vec2 position) { _position = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    Vec2 getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    // Normalised: (0, 0) lower-left, (1, 1) upper-right of the content box.
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const {
        return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
    }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorForPosition; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY) {
        _scaleX = scaleX;
        _scaleY = scaleY;
    }
    void setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
    void setScaleY(float scaleY) { setScale(_scaleX, scaleY); }
    // The x scale; with different x and y scales use the two getters.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }
    // The content box in the parent's space (the bounding box of the
    // transformed box when the node is rotated).
    Rect getBoundingBox() const;

    // Transforms and conversion
    // Node space to the parent's space.
    Affine getNodeToParentTransform() const;
    // Node space to world space (the space of the scene; the scene sits at
    // the origin of the design canvas).
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The same, with node points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(Vec2 worldPoint) const;
    Vec2 convertToWorldSpaceAR(Vec2 nodePoint) const;
    // World position of the anchor point.
    Vec2 getWorldPosition() const { return convertToWorldSpaceAR(Vec2::ZERO); }

    // Appearance
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    // Visible and so are all ancestors.
    bool isVisibleInTree() const;
    // Opacity and colour cascade: the displayed value is the node's own value
    // multiplied by its parent's displayed value, when cascading is enabled
    // on the parent (it is by default).
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { _cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { _cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    // Drawing order among siblings; see getChildren().
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }

    // Identity
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(std::string_view name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(int value) { _userData = value; }
    int getUserData() const { return _userData; }
    static constexpr int INVALID_TAG = -1;

    // Life cycle. A node is running while it is attached under the running
    // scene. Overrides must call the base version.
    virtual void onEnter();
    // After the scene's entry transition has ended (at once without one);
    // once per entry. A node attached during the transition hears it when
    // the scene does.
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // Actions. An action runs on one node at a time; running it while it is
    // running elsewhere is refused. A node that is not running (or paused)
    // keeps its actions paused.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Schedules. Call-backs are keyed by name per node; scheduling a key
    // again replaces it. Interval 0 means every frame. A schedule fires at
    // most once a frame.
    using ScheduleCallback = std::function<void(float)>;
    static constexpr uint32_t REPEAT_FOREVER = 0xffffffffu;
    // Calls update(dt) every frame (see Scheduler for the order).
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}
    // First fires after `delay` (or after `interval` when delay is 0), then
    // every `interval`, `times` times in all.
    void schedule(ScheduleCallback callback, std::string_view key, float interval = 0.0f,
                  uint32_t times = REPEAT_FOREVER, float delay = 0.0f);
    void scheduleOnce(ScheduleCallback callback, float delay, std::string_view key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllCallbacks();

    // Pausing: stops time for this node's whole subtree (actions, schedules,
    // input listeners), children added later included, until resume().
    // Pauses nest: a node paused twice runs again after two resumes; a
    // resume without a pause does nothing. A node marked keepRunning ignores
    // its ancestors' pauses (its own pause still holds) and so does its
    // subtree: a dialog over a paused screen, the key that resumes it. A
    // node's own pauses stay with it when it leaves and re-enters the scene;
    // a node taken out of a paused subtree runs again.
    void pause();
    void resume();
    // Paused by its own pause() (not counting its ancestors').
    bool isPaused() const { return _pauseCount > 0; }
    // Paused by itself or by an ancestor it does not ignore.
    bool isPausedInTree() const { return _frozen; }
    void setKeepRunning(bool keepRunning);
    bool isKeepRunning() const { return _keepRunning; }
    // Running and not paused in the tree: the state in which time passes
    // for the node.
    bool isActive() const { return _running && !_frozen; }

    // Internal: the tree walk that gives drawing and input order.
    // Calls visitor on this node and its subtree in drawing order (children
    // with negative z, the node, the others).
    void visitInDrawOrder(const std::function<void(Node*)>& visitor);

    // Public so that create() helpers can make every kind; use create().
    Node();

protected:
    ~Node() override;

    // Called after a child list change, for subclasses that keep layout.
    virtual void onChildrenChanged() {}

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void detachChildNoRelease(size_t index, bool cleanup);
    // Recomputes the cached tree pause from the parent and passes a change
    // down; pausing costs a walk of the subtree, a frame costs nothing.
    void refreshFrozen();

    std::vector<Node*> _children;
    Node* _parent = nullptr;
    Vec2 _position;
    Vec2 _anchorPoint;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotation = 0.0f;
    Color3B _color;
    uint8_t _opacity = 255;
    bool _visible = true;
    bool _running = false;
    bool _transitionFinished = false;  // heard onEnterTransitionDidFinish since entering
    bool _frozen = false;              // paused here or by an ancestor it does not ignore
    bool _keepRunning = false;         // ignores the ancestors' pauses
    uint16_t _pauseCount = 0;
    bool _ignoreAnchorForPosition = false;
    bool _cascadeOpacity = true;
    bool _cascadeColor = true;
    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    int _userData = 0;
    std::string _name;
    ActionElement* _actionElement = nullptr;  // owned by the ActionManager
    uint32_t _listenerCount = 0;              // kept by the EventDispatcher
    uint32_t _dispatchOrder = 0;              // the dispatcher's scratch: place in the last walk

    friend class Scene;
    friend class ActionManager;
    friend class EventDispatcher;
};

}  // namespace engine
