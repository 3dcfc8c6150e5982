#pragma once
// pro::ScaledLayer: a layer that keeps chosen children undistorted when the
// 720 x 1280 design canvas is stretched over a screen of another shape, and
// keeps them at their design distance from a chosen screen edge.
//
// The canvas is stretched with independent factors _scaleX and _scaleY; a
// child added with addChildLayout sits in a holder node whose scale undoes
// the difference, so the child's on-screen scale is the same s in both
// directions: min(_scaleX, _scaleY) for SCALE_FIT (never larger than the
// stretched canvas allows), max for SCALE_FILL (never smaller).
// adjustNodeScale does the same to a node in place.
//
// Sections: codes · the screen values · layout.
//
// The screen values are computed on first use from the engine view. A phone
// never changes them. A desktop window can be resized: then the values
// follow the view's new shape, every live scaled layer lays its holders out
// again from their design positions, and every node corrected by
// adjustNodeScale is corrected again from its uncorrected scale, so nothing
// compounds however often the window changes.

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace pro {

// Codes
enum ScaleMode : std::int32_t {
    SCALE_NONE = 0,
    SCALE_FIT = 1,
    SCALE_FILL = 2,
};

enum VerticalAnchor : std::int32_t {
    V_ANCHOR_NONE = 0,
    V_ANCHOR_TOP = 1,
    V_ANCHOR_BOTTOM = 2,
};

enum HorizontalAnchor : std::int32_t {
    H_ANCHOR_NONE = 0,
    H_ANCHOR_RIGHT = 1,
    H_ANCHOR_LEFT = 2,
};

class ScaledLayer : public engine::Layer {
public:
    static ScaledLayer* create();
    // The layer, then initValues().
    bool init() override;
    ScaledLayer();
    ~ScaledLayer() override;

    // The screen values
    static engine::Size _screenSize;  // the view's frame size, pixels
    static engine::Size _designSize;  // the design resolution
    static float _scaleX;             // screen width / design width
    static float _scaleY;             // screen height / design height
    static float _rateYX;             // _scaleY / _scaleX; 0 until computed

    // Computes the values from the engine view while _rateYX is 0, and from
    // then on follows the view's size changes.
    static void initValues();
    // Back to "not computed", forgetting every correction (tests).
    static void resetValues();

    // Layout
    // Adds node wrapped in a holder at design position pos and z-order z.
    // The holder's scale and the anchored coordinate follow the table of
    // mode and _rateYX: SCALE_FIT with r <= 1 and SCALE_FILL with r > 1
    // scale the holder (r, 1) and apply the horizontal anchor; the other two
    // scale it (1, 1/r) and apply the vertical anchor. r exactly 1 or
    // SCALE_NONE: the holder only places the node. Null does nothing.
    // Returns the holder (null for a null node).
    engine::Node* addChildLayout(engine::Node* node, ScaleMode mode, engine::Vec2 pos,
                                 VerticalAnchor vAnchor, HorizontalAnchor hAnchor, int zOrder);
    // Multiplies the node's scale by the same correction as a holder's
    // (x by r, or y by 1 / r). A node corrected before is corrected again
    // from its uncorrected scale, not on top of the earlier correction.
    // Null, r = 1 and SCALE_NONE change nothing.
    static void adjustNodeScale(engine::Node* node, ScaleMode mode);

    // adjustNodeScale, and the node keeps its design distance from the
    // screen's top or bottom edge (in the node's own undistorted scale)
    // wherever the correction squeezes it vertically, as a holder anchored
    // there does: a header stays against the top of a tall screen instead of
    // shrinking about its centre away from it. The node's position when
    // pinned is its design position; set later, it is overwritten at the
    // next correction. V_ANCHOR_NONE only corrects the scale.
    static void pinNodeToEdge(engine::Node* node, ScaleMode mode, VerticalAnchor vAnchor);

    // The holder scale of mode at the current values ((1, 1) when not
    // corrected).
    static engine::Vec2 correctionFor(ScaleMode mode);

private:
    struct Holder {
        engine::WeakRef<engine::Node> node;
        ScaleMode mode;
        engine::Vec2 pos;
        VerticalAnchor vAnchor;
        HorizontalAnchor hAnchor;
    };
    struct Correction {
        engine::WeakRef<engine::Node> node;
        ScaleMode mode;
        engine::Vec2 uncorrected;  // the node's scale before the correction
        engine::Vec2 factor;       // the correction last applied
        engine::Vec2 applied;      // the scale it set
        VerticalAnchor vAnchor;    // pinned to this edge, or V_ANCHOR_NONE
        engine::Vec2 designPos;    // the pinned node's design position
    };

    static void computeValues();
    static void watchView();
    static void onViewSizeChanged();
    // pos moved to keep its design distance from the anchored edges, where
    // mode's correction squeezes along that axis.
    static engine::Vec2 anchoredPosition(engine::Vec2 pos, ScaleMode mode, VerticalAnchor vAnchor,
                                         HorizontalAnchor hAnchor);
    static void adjust(engine::Node* node, ScaleMode mode, VerticalAnchor vAnchor, bool pin);
    static void layOut(engine::Node* holder, const Holder& layout);
    static void correct(Correction& record, engine::Node* node);
    void layOutHolders();

    std::vector<Holder> _holders;

    static std::vector<ScaledLayer*> _liveLayers;
    static std::vector<Correction> _corrections;
};

}  // namespace pro
