/*
 * Keeps chosen nodes undistorted when the screen's shape differs from the design's: x and y are
 * stretched by separate factors, and one axis is corrected so that both end at the same one.
 * addChildLayout() wraps a node in a corrected holder kept by its layer, while adjustNodeScale()
 * and pinNodeToEdge() correct a node in place and record it in a static list. The screen values
 * are static too and computed on first use. A listener on the view recomputes them after a size
 * change and lays out both kinds again.
 */
#include "dialogs/ScaledLayer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/View.h"

namespace pro {

engine::Size ScaledLayer::_screenSize;
engine::Size ScaledLayer::_designSize;
float ScaledLayer::_scaleX = 0.0f;
float ScaledLayer::_scaleY = 0.0f;
// The y scale over the x scale: 1 when the screen has the design's shape, below 1 when it is
// relatively wider, above 1 when it is taller. 0 marks values not computed yet.
float ScaledLayer::_rateYX = 0.0f;
// The layers a size change must reach, kept by constructor and destructor. The list's address also
// serves as the key of the view's size listener.
std::vector<ScaledLayer*> ScaledLayer::_liveLayers;
std::vector<ScaledLayer::Correction> ScaledLayer::_corrections;

namespace {

bool isCorrecting(ScaleMode mode) {
    return mode == SCALE_FIT || mode == SCALE_FILL;
}

// The two modes correct along different axes on either side of 9:16: the
// holder is squeezed horizontally when x is the direction that stretched
// more than the chosen factor, vertically otherwise.
bool correctsHorizontally(ScaleMode mode, float r) {
    return (mode == SCALE_FIT && r <= 1.0f) || (mode == SCALE_FILL && r > 1.0f);
}

float chosenScale(ScaleMode mode) {
    float low = std::min(ScaledLayer::_scaleX, ScaledLayer::_scaleY);
    float high = std::max(ScaledLayer::_scaleX, ScaledLayer::_scaleY);
    // A mode other than SCALE_FIT gets the larger factor, so callers must rule out the modes that
    // correct nothing first.
    return mode == SCALE_FIT ? low : high;
}

bool sameScale(engine::Vec2 a, float x, float y) {
    // Exact comparison is intended: the question is whether the node still carries the very
    // numbers correct() gave it.
    return a.x == x && a.y == y;
}

}  // namespace

ScaledLayer* ScaledLayer::create() {
    return engine::createAndInit<ScaledLayer>();
}

ScaledLayer::ScaledLayer() {
    _liveLayers.push_back(this);
}

ScaledLayer::~ScaledLayer() {
    std::erase(_liveLayers, this);
}

bool ScaledLayer::init() {
    if (!engine::Layer::init()) return false;
    initValues();
    return true;
}

// The screen values

void ScaledLayer::initValues() {
    // Computed before the view is watched, because onViewSizeChanged() returns at once while
    // _rateYX is 0.
    if (_rateYX == 0.0f) computeValues();
    watchView();
}

void ScaledLayer::resetValues() {
    _screenSize = engine::Size();
    _designSize = engine::Size();
    _scaleX = _scaleY = _rateYX = 0.0f;
    // Nodes corrected in place are forgotten here: they keep their present scale and no longer
    // follow size changes unless they are adjusted again. Holders stay with their layers.
    _corrections.clear();
}

void ScaledLayer::computeValues() {
    engine::View& view = engine::Director::getInstance()->getView();
    _screenSize = view.getFrameSize();
    _designSize = view.getDesignResolutionSize();
    _scaleX = _screenSize.width / _designSize.width;
    _scaleY = _screenSize.height / _designSize.height;
    _rateYX = _scaleY / _scaleX;
}

// The view refuses non-positive sizes, so the values never divide by zero.
// A view met for the first time (a new Director) may already have another
// size than the values were computed from: it is followed at once.
void ScaledLayer::watchView() {
    engine::View& view = engine::Director::getInstance()->getView();
    // One listener per view is enough, however many layers there are, since it walks the static
    // lists.
    if (view.hasSizeListener(&_liveLayers)) return;
    view.addSizeListener(&_liveLayers, [] { onViewSizeChanged(); });
    onViewSizeChanged();
}

void ScaledLayer::onViewSizeChanged() {
    if (_rateYX == 0.0f) return;  // computed on first use
    engine::View& view = engine::Director::getInstance()->getView();
    engine::Size frame = view.getFrameSize();
    engine::Size design = view.getDesignResolutionSize();
    // Nothing to do when the sizes are those already used, as when watchView() calls this right
    // after the first computation.
    if (frame.width == _screenSize.width && frame.height == _screenSize.height &&
        design.width == _designSize.width && design.height == _designSize.height) {
        return;
    }
    // Must come before the layout below, which reads the new values.
    computeValues();
    for (ScaledLayer* layer : _liveLayers)
        layer->layOutHolders();
    // Dead records are dropped first, so the loop below can pass node.get() on without a null
    // test.
    std::erase_if(_corrections, [](const Correction& c) { return !c.node.alive(); });
    for (Correction& record : _corrections)
        correct(record, record.node.get());
}

// Layout

engine::Vec2 ScaledLayer::correctionFor(ScaleMode mode) {
    // Example: a design of 100 x 200 on a screen of 200 x 200 has scales 2 and 1, so r is 0.5.
    // SCALE_FIT gives (0.5, 1) and both axes end at 1; SCALE_FILL gives (1, 2) and both end at 2.
    float r = _rateYX;
    if (r == 0.0f || r == 1.0f || !isCorrecting(mode)) return {1.0f, 1.0f};
    return correctsHorizontally(mode, r) ? engine::Vec2(r, 1.0f) : engine::Vec2(1.0f, 1.0f / r);
}

// The holder takes the position and the correction, so the node's own scale stays free for its
// owner to set. Returns the holder, or null when the node is null or already has a parent.
engine::Node* ScaledLayer::addChildLayout(engine::Node* node, ScaleMode mode, engine::Vec2 pos,
                                          VerticalAnchor vAnchor, HorizontalAnchor hAnchor,
                                          int zOrder) {
    if (node == nullptr) return nullptr;
    if (node->getParent() != nullptr) {
        engine::logWarning("ScaledLayer::addChildLayout: the node already has a parent");
        return nullptr;
    }
    initValues();
    engine::Node* holder = engine::Node::create();
    Holder layout{holder, mode, pos, vAnchor, hAnchor};
    layOut(holder, layout);
    // The holder already stands at the wanted place; a position left on the node would be added to
    // it.
    node->setPosition(engine::Vec2::ZERO);
    holder->addChild(node);
    addChild(holder, zOrder);
    std::erase_if(_holders, [](const Holder& h) { return !h.node.alive(); });
    _holders.push_back(layout);
    return holder;
}

engine::Vec2 ScaledLayer::anchoredPosition(engine::Vec2 pos, ScaleMode mode, VerticalAnchor vAnchor,
                                           HorizontalAnchor hAnchor) {
    // Keeps the design distance to the anchored edge at the common scale s, then divides by the
    // axis scale to return to design units; only the corrected axis moves. On a 200 x 200 screen
    // with a 100 x 200 design, SCALE_FIT and H_ANCHOR_RIGHT, x = 90 becomes (200 - 10 * 1) / 2 =
    // 95, which is drawn at 190, 10 from the edge.
    engine::Vec2 p = pos;
    engine::Vec2 scale = correctionFor(mode);
    if (scale.x == 1.0f && scale.y == 1.0f) return p;
    float s = chosenScale(mode);
    if (correctsHorizontally(mode, _rateYX)) {
        if (hAnchor == H_ANCHOR_RIGHT)
            p.x = (_screenSize.width - (_designSize.width - pos.x) * s) / _scaleX;
        else if (hAnchor == H_ANCHOR_LEFT)
            p.x = s * pos.x / _scaleX;
    } else {
        if (vAnchor == V_ANCHOR_TOP)
            p.y = (_screenSize.height - (_designSize.height - pos.y) * s) / _scaleY;
        else if (vAnchor == V_ANCHOR_BOTTOM)
            p.y = s * pos.y / _scaleY;
    }
    return p;
}

void ScaledLayer::layOut(engine::Node* holder, const Holder& layout) {
    engine::Vec2 scale = correctionFor(layout.mode);
    holder->setScale(scale.x, scale.y);
    holder->setPosition(anchoredPosition(layout.pos, layout.mode, layout.vAnchor, layout.hAnchor));
}

void ScaledLayer::layOutHolders() {
    std::erase_if(_holders, [](const Holder& h) { return !h.node.alive(); });
    for (const Holder& layout : _holders)
        layOut(layout.node.get(), layout);
}

void ScaledLayer::adjustNodeScale(engine::Node* node, ScaleMode mode) {
    // With pin false, a node that was pinned earlier keeps its anchor and only its mode changes.
    adjust(node, mode, V_ANCHOR_NONE, false);
}

void ScaledLayer::pinNodeToEdge(engine::Node* node, ScaleMode mode, VerticalAnchor vAnchor) {
    adjust(node, mode, vAnchor, true);
}

void ScaledLayer::adjust(engine::Node* node, ScaleMode mode, VerticalAnchor vAnchor, bool pin) {
    if (node == nullptr) return;
    initValues();
    // A node has one record at most; a second one would take the corrected scale for the original
    // and correct it again.
    for (Correction& record : _corrections) {
        if (record.node.get() == node) {
            // A mode that corrects nothing is accepted for a recorded node: its factor becomes 1
            // and the uncorrected scale returns.
            record.mode = mode;
            if (pin) {
                record.vAnchor = vAnchor;
                record.designPos = node->getPosition();
            }
            correct(record, node);
            return;
        }
    }
    // Recorded even on a 9:16 screen, where it changes nothing yet: a
    // desktop window may take another shape later.
    if (!isCorrecting(mode)) return;
    std::erase_if(_corrections, [](const Correction& c) { return !c.node.alive(); });
    // Starts with factor 1 and the present scale as both uncorrected and applied, so the first
    // correct() takes the node as untouched.
    Correction record{node,
                      mode,
                      {node->getScaleX(), node->getScaleY()},
                      {1.0f, 1.0f},
                      {node->getScaleX(), node->getScaleY()},
                      pin ? vAnchor : V_ANCHOR_NONE,
                      node->getPosition()};
    correct(record, node);
    _corrections.push_back(record);
}

// The node's scale is its uncorrected scale times the correction, unless
// something else has set it since (then that scale counts as corrected by
// the previous factor, and the uncorrected one is read back from it).
void ScaledLayer::correct(Correction& record, engine::Node* node) {
    // Uses the old factor, so it must run before the factor is replaced. Example: uncorrected 2
    // with factor 0.5 is applied as 1; if other code then sets 1.5, the uncorrected scale becomes
    // 1.5 / 0.5 = 3.
    if (!sameScale(record.applied, node->getScaleX(), node->getScaleY())) {
        record.uncorrected = {node->getScaleX() / record.factor.x,
                              node->getScaleY() / record.factor.y};
    }
    record.factor = correctionFor(record.mode);
    record.applied = {record.uncorrected.x * record.factor.x,
                      record.uncorrected.y * record.factor.y};
    node->setScale(record.applied.x, record.applied.y);
    // Worked out from the recorded design position and not from where the node stands now, so
    // repeated size changes do not add up.
    if (record.vAnchor != V_ANCHOR_NONE)
        node->setPosition(
            anchoredPosition(record.designPos, record.mode, record.vAnchor, H_ANCHOR_NONE));
}

}  // namespace pro
